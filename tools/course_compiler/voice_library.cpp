#include "tools/course_compiler/voice_library.h"

#include "tools/course_compiler/pinyin.h"

#include <QFile>

namespace course {
namespace {

constexpr int kSamplesPerFrame = 576; // MPEG-2 layer III
constexpr int kWordPause = 4;         // frames of 26 ms between words
constexpr int kPunctuationPause = 12; // and at a comma or a full stop

// Characters whose single recordings say another tone than they take before others (一, 不)
// and particles, whose own recordings are their neutral-tone readings.
const QString kToneChanging = QStringLiteral("一不");
const QString kParticles = QStringLiteral("吗呢吧了的得着过啊们");

void append(std::vector<swf::Mp3Frame>& to, const std::vector<swf::Mp3Frame>& frames)
{
    to.insert(to.end(), frames.begin(), frames.end());
}

} // namespace

std::vector<swf::Mp3Frame> silence(int frames)
{
    // 8 kbit/s, 22,050 Hz, mono: 26 bytes, the header then side information of zeros, which
    // gives every granule no data and so no sound.
    swf::Mp3Frame frame;
    frame.bytes.assign(26, 0);
    frame.bytes[0] = 0xff;
    frame.bytes[1] = 0xf3;
    frame.bytes[2] = 0x10;
    frame.bytes[3] = 0xc4;
    frame.samples = kSamplesPerFrame;
    frame.rate = 22050;
    return std::vector<swf::Mp3Frame>(std::size_t(frames), frame);
}

VoiceLibrary::VoiceLibrary(const QString& folder)
    : m_words(QDir(folder).filePath(QStringLiteral("words"))),
      m_syllables(QDir(folder).filePath(QStringLiteral("syllables")))
{
}

const std::vector<swf::Mp3Frame>& VoiceLibrary::recording(const QString& path)
{
    auto cached = m_cache.constFind(path);
    if (cached != m_cache.constEnd())
        return *cached;
    QFile file(path);
    std::vector<swf::Mp3Frame> frames;
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        frames = swf::mp3_frames(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    }
    return *m_cache.insert(path, frames);
}

const std::vector<swf::Mp3Frame>& VoiceLibrary::syllableRecording(const QString& name, const SourcePlace& place)
{
    const QString path = m_syllables.filePath(name + QStringLiteral(".mp3"));
    const std::vector<swf::Mp3Frame>& frames = recording(path);
    if (frames.empty())
        throw SourceError(place, QStringLiteral("no hay grabación de la sílaba «%1»").arg(name));
    return frames;
}

SpokenSound VoiceLibrary::speak(const Voice& voice, const SourcePlace& place)
{
    if (!voice.syllable.isEmpty())
        return {syllableRecording(voice.syllable, place), VoiceOrigin::Recording};

    const auto syllables = splitPinyin(voice.pinyin);
    const auto read = syllables ? alignedHanzi(voice.hanzi, *syllables) : std::nullopt;
    if (!read || read->isEmpty())
        throw SourceError(place, QStringLiteral("«%1» no se puede leer con «%2»").arg(voice.hanzi, voice.pinyin));
    if (hasWord(*read))
        return {recording(m_words.filePath(*read + QStringLiteral(".mp3"))), VoiceOrigin::Recording};

    // Where the written text pauses (a comma, a full stop), between which characters.
    std::vector<bool> pauseBefore(std::size_t(read->size()) + 1, false);
    int at = 0;
    for (const QChar c : voice.hanzi) {
        if (at < read->size() && c == (*read)[at])
            ++at;
        else if (QStringLiteral("，。？！、；：,.?!;:").contains(c))
            pauseBefore[std::size_t(at)] = true;
    }

    // The tone each syllable is said with. Two third tones in a row: the first is said as a
    // second. The neutral tone has no recording: after a third tone it is said high, as a
    // short first tone; after the others low, as a short fourth.
    const int count = int(read->size());
    std::vector<int> spoken(std::size_t(count), 0);
    for (int i = 0; i < count; ++i) {
        const int tone = (*syllables)[std::size_t(i)].tone;
        const int next = i + 1 < count ? (*syllables)[std::size_t(i + 1)].tone : 0;
        const int previous = i > 0 ? (*syllables)[std::size_t(i - 1)].tone : 0;
        spoken[std::size_t(i)] = tone == 3 && next == 3 ? 2 : tone == 0 ? (previous == 3 ? 1 : 4) : tone;
    }

    SpokenSound sound{{}, VoiceOrigin::Joined};
    for (int i = 0; i < count;) {
        if (i > 0)
            append(sound.frames, silence(pauseBefore[std::size_t(i)] ? kPunctuationPause : kWordPause));
        // The longest word recording that starts here; a single character only where its
        // recording says what the text reads: its own tone, or a particle's neutral one.
        int length = std::min(4, count - i);
        for (; length >= 1; --length) {
            const QString part = read->mid(i, length);
            if (!hasWord(part))
                continue;
            if (length > 1)
                break;
            const int tone = (*syllables)[std::size_t(i)].tone;
            if (tone == 0 ? kParticles.contains(part) : spoken[std::size_t(i)] == tone && !kToneChanging.contains(part))
                break;
        }
        if (length >= 1) {
            append(sound.frames, recording(m_words.filePath(read->mid(i, length) + QStringLiteral(".mp3"))));
            i += length;
            continue;
        }
        const Syllable& s = (*syllables)[std::size_t(i)];
        append(sound.frames, syllableRecording(s.base + QString::number(spoken[std::size_t(i)]), place));
        ++i;
    }
    return sound;
}

SpokenSound VoiceLibrary::syllables(const QString& syllable, const SourcePlace& place)
{
    if (syllable.back().isDigit())
        return {syllableRecording(syllable, place), VoiceOrigin::Recording};
    // Its four tones, those that have a recording.
    SpokenSound sound{{}, VoiceOrigin::Joined};
    for (int tone = 1; tone <= 4; ++tone) {
        const std::vector<swf::Mp3Frame>& frames =
            recording(m_syllables.filePath(syllable + QString::number(tone) + QStringLiteral(".mp3")));
        if (frames.empty())
            continue;
        if (!sound.frames.empty())
            append(sound.frames, silence(kPunctuationPause));
        append(sound.frames, frames);
    }
    if (sound.frames.empty())
        throw SourceError(place, QStringLiteral("no hay grabación de la sílaba «%1»").arg(syllable));
    return sound;
}

} // namespace course
