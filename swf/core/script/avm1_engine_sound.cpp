// The Sound objects' side of the script engine: sounds exported by a movie or loaded as MP3
// files are handed to the player's sound events, and each one a Sound object plays keeps a
// clock by the movie's time, so its position and its end come out the same with or without a
// sound device.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <tuple>

#include "swf/core/avm1/sound_object.h"
#include "swf/core/movie_clip.h"
#include "swf/core/player.h"
#include "swf/core/script/avm1_engine.h"
#include "swf/parser/mp3_frames.h"

namespace swf::script {
namespace {

// Loaded files kept at once, and their bytes together; a movie loading more drops the oldest,
// which then plays no more. A file is at most what the host's fetch gives (the program's
// LocalFiles: 64 MB, over an hour of speech); it is kept as it came, MP3 frames, and decoded
// only a little ahead of where it plays, so however long it is it never costs more memory.
constexpr std::size_t kMaxLoadedSounds = 32;
constexpr std::size_t kMaxLoadedSoundBytes = std::size_t(256) << 20;
// A loaded file is read a slice each frame, as a download arrives: 512 KB (half a minute of
// 128 kbit/s sound) a frame, so a long file tells its growing length and bytes while it loads,
// and a streaming sound starts with its first slice.
constexpr std::size_t kSoundSliceBytes = 512 * 1024;

// The sound exported as `name` from the movie of `owner` (0: the level 0 movie).
std::pair<std::shared_ptr<const Library>, const SoundCharacter*> exported_sound(Player& player, avm1::ClipId owner,
                                                                                std::string_view name)
{
    DisplayObject* o = owner ? player.find(owner) : player.root();
    std::shared_ptr<const Library> movie = o ? owning_library(*o) : nullptr;
    if (!movie)
        return {};
    auto it = movie->exports.find(lower_ascii(name));
    const Character* c = it == movie->exports.end() ? nullptr : movie->find(it->second);
    if (!c || c->type != CharacterType::Sound)
        return {};
    return {movie, static_cast<const SoundCharacter*>(c)};
}

double duration_ms(const DefineSound& sound)
{
    double rate = sound.rate == 5512 ? 5512.5 : double(sound.rate);
    return rate > 0 ? double(sound.sample_count) * 1000 / rate : 0;
}

// A loaded MP3 file as a library of one sound, which the sound output decodes as it plays.
struct Mp3Library : Library {
    std::string file;
    Bytes bytes() const { return Bytes(reinterpret_cast<const std::uint8_t*>(file.data()), file.size()); }
};

} // namespace

void Avm1Engine::stop_sounds()
{
    m_player.sound_events().stop_all();
    stop_clocks({});
}

void Avm1Engine::sound_start(avm1::Object* object, avm1::ClipId owner, const SoundSource& source, double offset,
                             int loops)
{
    std::shared_ptr<const Library> movie;
    const SoundCharacter* sound = nullptr;
    double length = 0;
    if (source.loaded) {
        auto it = m_loaded_sounds.find(source.loaded);
        if (it == m_loaded_sounds.end())
            return;
        movie = it->second.library;
        sound = it->second.sound;
        length = it->second.duration_ms;
    } else {
        std::tie(movie, sound) = exported_sound(m_player, owner, source.name);
        if (!sound)
            return;
        length = duration_ms(sound->def);
    }
    SoundInfo info;
    if (offset > 0) {
        info.has_in_point = true;
        info.in_point = static_cast<std::uint32_t>(std::min(offset * 44100, 4.0e9));
    }
    if (loops > 1) {
        info.has_loops = true;
        info.loop_count = static_cast<std::uint16_t>(std::min(loops, 65535));
    }
    if (source.loaded)
        m_player.sound_events().play_file(owner, movie, sound, info);
    else
        m_player.sound_events().start(owner, movie, sound, info);

    auto it = std::find_if(m_sound_clocks.begin(), m_sound_clocks.end(),
                           [&](const SoundClock& c) { return c.sound == object; });
    if (it == m_sound_clocks.end()) {
        if (!object)
            return;
        m_in->add_root(object);
        it = m_sound_clocks.insert(m_sound_clocks.end(), SoundClock{object});
    }
    it->name = source.loaded ? std::string() : lower_ascii(source.name);
    it->loaded = source.loaded;
    it->started = m_player.time_ms();
    it->duration = length;
    it->offset = std::min(offset * 1000, length);
    it->loops = loops;
}

void Avm1Engine::sound_stop(avm1::ClipId owner, std::string_view name)
{
    if (name.empty()) {
        stop_sounds();
        return;
    }
    auto [movie, sound] = exported_sound(m_player, owner, name);
    SoundInfo info;
    info.sync_stop = true;
    m_player.sound_events().start(owner, movie, sound, info);
    stop_clocks(name);
}

void Avm1Engine::sound_transform(avm1::ClipId owner, const std::array<double, 4>& matrix)
{
    m_player.sound_events().transform(owner, matrix);
}

double Avm1Engine::sound_duration_ms(avm1::ClipId owner, const SoundSource& source)
{
    if (source.loaded) {
        auto it = m_loaded_sounds.find(source.loaded);
        return it == m_loaded_sounds.end() ? -1 : it->second.duration_ms;
    }
    const SoundCharacter* sound = exported_sound(m_player, owner, source.name).second;
    return sound ? duration_ms(sound->def) : -1;
}

double Avm1Engine::clock_position(const SoundClock& c) const
{
    double span = c.duration - c.offset;
    double elapsed = m_player.time_ms() - c.started;
    if (span <= 0 || elapsed >= span * c.loops)
        return c.duration;
    return c.offset + std::fmod(std::max(elapsed, 0.0), span);
}

// A playing sound's clock; a stopped or finished one left its position in the object.
double Avm1Engine::sound_position_ms(avm1::Object* sound)
{
    for (const SoundClock& c : m_sound_clocks)
        if (c.sound == sound)
            return clock_position(c);
    avm1::Property* kept = sound ? sound->properties().find("__position", true) : nullptr;
    return kept && kept->value.is_number() ? kept->value.number() : 0;
}

void Avm1Engine::stop_clocks(std::string_view name)
{
    std::string wanted = lower_ascii(name);
    std::erase_if(m_sound_clocks, [&](const SoundClock& c) {
        if (!wanted.empty() && c.name != wanted)
            return false;
        c.sound->define("__position", clock_position(c), avm1::prop::DontEnum);
        m_in->remove_root(c.sound);
        return true;
    });
}

void Avm1Engine::finish_sounds()
{
    std::vector<avm1::Object*> finished;
    std::erase_if(m_sound_clocks, [&](const SoundClock& c) {
        double span = c.duration - c.offset;
        if (m_player.time_ms() - c.started < std::max(span, 0.0) * c.loops)
            return false;
        // A sound that plays while it loads has not played out before the file is read.
        if (c.loaded && std::any_of(m_loading_sounds.begin(), m_loading_sounds.end(),
                                    [&](const LoadingSound& l) { return l.handle == c.loaded; }))
            return false;
        c.sound->define("__position", c.duration, avm1::prop::DontEnum);
        finished.push_back(c.sound);
        return true;
    });
    for (avm1::Object* sound : finished) {
        m_in->call_method(sound, "onSoundComplete", {});
        m_in->remove_root(sound);
    }
}

void Avm1Engine::sound_load(std::string_view url, avm1::Object* sound)
{
    if (!sound)
        return;
    // What the object loaded or asked for before is forgotten.
    std::erase_if(m_sound_receivers, [&](const auto& entry) {
        if (entry.second != sound)
            return false;
        m_in->remove_root(sound);
        return true;
    });
    std::erase_if(m_loading_sounds, [&](const LoadingSound& loading) {
        if (loading.sound != sound)
            return false;
        m_in->remove_root(sound);
        return true;
    });
    std::uint64_t ticket = m_next_ticket++;
    m_in->add_root(sound);
    m_sound_receivers[ticket] = sound;
    m_player.request_load({LoadRequest::Kind::Data, std::string(url), 0, -1, ticket});
}

bool Avm1Engine::sound_loaded(std::uint64_t ticket, const std::optional<std::string>& bytes)
{
    auto it = m_sound_receivers.find(ticket);
    if (it == m_sound_receivers.end())
        return false;
    avm1::Object* sound = it->second;
    m_sound_receivers.erase(it);
    if (!bytes) {
        avm1::SoundLoadProgress failed;
        failed.done = true;
        avm1::sound_load_progress(*m_in, sound, failed);
        m_in->remove_root(sound);
        return true;
    }
    auto library = std::make_shared<Mp3Library>();
    library->file = *bytes;
    LoadingSound loading{sound, library, std::make_unique<Mp3Scanner>(library->bytes()), 0, m_player.tick_count()};
    // The first slice is read at once: a short file has loaded on the frame it arrived.
    if (read_sound_slice(loading))
        m_loading_sounds.push_back(std::move(loading));
    else
        m_in->remove_root(sound);
    return true;
}

void Avm1Engine::read_sound_slices()
{
    // onLoad may start other loads: the list is taken first.
    std::vector<LoadingSound> loading = std::move(m_loading_sounds);
    m_loading_sounds.clear();
    for (LoadingSound& l : loading) {
        if (l.arrived == m_player.tick_count() || read_sound_slice(l))
            m_loading_sounds.push_back(std::move(l));
        else
            m_in->remove_root(l.sound);
    }
}

bool Avm1Engine::read_sound_slice(LoadingSound& loading)
{
    auto& library = static_cast<Mp3Library&>(*loading.library);
    loading.scanner->advance(kSoundSliceBytes);
    std::optional<Mp3Frames> frames = loading.scanner->frames();
    avm1::SoundLoadProgress progress;
    progress.bytes_loaded = double(loading.scanner->position());
    progress.bytes_total = double(library.file.size());
    progress.done = loading.scanner->done();
    if (frames && !loading.handle) {
        // The sound is the file from its first frame on; the output reads frames as they come.
        DefineSound def;
        def.id = 1;
        def.format = SoundFormat::Mp3;
        def.rate = frames->rate;
        def.stereo = frames->stereo;
        def.sixteen_bit = true;
        const std::uint8_t* first = frames->data.data();
        def.data = library.bytes().subspan(std::size_t(first - library.bytes().data()));
        library.characters[def.id] = std::make_shared<SoundCharacter>(def);
        keep_loaded_sounds_within(library.file.size());
        loading.handle = m_next_sound++;
        m_loaded_sounds[loading.handle] = {loading.library, static_cast<const SoundCharacter*>(library.find(1)), 0,
                                           library.file.size()};
    }
    auto kept = m_loaded_sounds.find(loading.handle);
    if (frames && kept != m_loaded_sounds.end()) {
        kept->second.duration_ms = frames->duration_ms();
        // A sound that plays while it loads plays on into the frames read since.
        for (SoundClock& c : m_sound_clocks)
            if (c.loaded == loading.handle)
                c.duration = frames->duration_ms();
        progress.handle = loading.handle;
        progress.duration_ms = frames->duration_ms();
    }
    // Without frames by the end, or dropped to make room for others, it failed.
    if (loading.handle && kept == m_loaded_sounds.end())
        progress.done = true;
    avm1::sound_load_progress(*m_in, loading.sound, progress);
    return !progress.done;
}

void Avm1Engine::keep_loaded_sounds_within(std::size_t bytes)
{
    auto total = [&] {
        std::size_t sum = bytes;
        for (const auto& [handle, file] : m_loaded_sounds)
            sum += file.bytes;
        return sum;
    };
    while (!m_loaded_sounds.empty() && (m_loaded_sounds.size() >= kMaxLoadedSounds || total() > kMaxLoadedSoundBytes))
        m_loaded_sounds.erase(m_loaded_sounds.begin());
}

} // namespace swf::script
