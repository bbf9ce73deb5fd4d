/*
 * Turns a lesson source's text into a Lesson, line by line, and throws SourceError with the file
 * and line of the first fault. parseLesson skips blank lines and '#' comments, sets the reader's
 * current place, and hands the first word and the rest of each line to Reader::line. Reader::line
 * finds the handler in a keyword table, and the handler appends to the Lesson that the reader
 * holds by reference. Content goes onto the last page, so a "pagina" or "ejercicio" line must come
 * first; "pregunta" goes only into an exercise page, and other content never does. After the last
 * line no page may be empty, and finish requires a name and at least one page.
 */
#include "tools/course_compiler/lesson_source.h"

#include "tools/course_compiler/pinyin.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

namespace course {

// The what() text joins place and message, for example "a.leccion:12: hay un campo vacío". The
// place and the bare message are also kept apart for callers.
SourceError::SourceError(const SourcePlace& where, const QString& what)
    : std::runtime_error(QStringLiteral("%1:%2: %3").arg(where.file).arg(where.line).arg(what).toStdString()),
      place(where), message(what)
{
}

namespace {

// Holds the lesson by reference, so the lesson must outlive the reader.
class Reader {
public:
    Reader(Lesson& lesson, SourcePlace place) : m_lesson(lesson), m_place(std::move(place)) {}

    void line(const QString& keyword, const QString& rest)
    {
        using Handler = void (Reader::*)(const QString&);
        // The table is searched in order and a keyword must match exactly, case included, so
        // "Pagina" ends in the unknown-keyword fault.
        static const std::pair<const char*, Handler> handlers[] = {
            {"modulo", &Reader::module},       {"cabecera", &Reader::header},   {"colores", &Reader::colors},
            {"velocidad", &Reader::rate},      {"columnas", &Reader::columns},  {"al_empezar", &Reader::start},
            {"barra", &Reader::navigation},    {"pagina", &Reader::page},       {"texto", &Reader::text},
            {"palabra", &Reader::word},        {"frase", &Reader::phrase},      {"silabas", &Reader::syllables},
            {"tonos", &Reader::tones},         {"trazos", &Reader::strokes},    {"boton", &Reader::button},
            {"ejercicio", &Reader::exercise},  {"pregunta", &Reader::question},
        };
        for (const auto& [name, handler] : handlers) {
            if (keyword == QLatin1String(name)) {
                (this->*handler)(rest);
                return;
            }
        }
        fail(QStringLiteral("palabra clave desconocida «%1»").arg(keyword));
    }

    void finish() const
    {
        if (m_lesson.name.isEmpty())
            throw SourceError({m_place.file, 1}, QStringLiteral("falta la línea «modulo»"));
        if (m_lesson.pages.empty())
            throw SourceError({m_place.file, 1}, QStringLiteral("la lección no tiene ninguna página"));
    }

    // parseLesson sets this before each line. Every fail and every Item, Page and Question place
    // takes its file and line from here.
    SourcePlace m_placeNow;

private:
    // Handlers depend on this never returning: after a failed check, they go on to index into
    // fields that may not exist.
    [[noreturn]] void fail(const QString& message) const { throw SourceError(m_placeNow, message); }

    // A blank rest counts as zero fields, not as one empty field, so a minimum of 1 rejects it
    // with a count message. For example, "a | | c" with 2 to 3 fields splits into three trimmed
    // fields and then fails on the empty middle one.
    QStringList fields(const QString& rest, int min, int max) const
    {
        QStringList parts = rest.split(QLatin1Char('|'));
        for (QString& part : parts)
            part = part.trimmed();
        if (rest.trimmed().isEmpty())
            parts.clear();
        if (parts.size() < min || parts.size() > max) {
            if (min == max)
                fail(QStringLiteral("se esperan %1 campos separados por «|», hay %2").arg(min).arg(parts.size()));
            fail(QStringLiteral("se esperan de %1 a %2 campos separados por «|», hay %3").arg(min).arg(max).arg(parts.size()));
        }
        for (const QString& part : parts) {
            if (part.isEmpty() && min > 0)
                fail(QStringLiteral("hay un campo vacío"));
        }
        return parts;
    }

    // Content needs a page to go onto, and it may not go onto an exercise page, which holds only
    // questions.
    Page& currentPage()
    {
        if (m_lesson.pages.empty())
            fail(QStringLiteral("falta una línea «pagina» antes del contenido"));
        if (m_lesson.pages.back().exercise)
            fail(QStringLiteral("un ejercicio sólo lleva preguntas; empiece otra página"));
        return m_lesson.pages.back();
    }

    void header(const QString& rest) {
        const QStringList f = fields(rest, 2, 2);
        m_lesson.hanzi = f[0];
        m_lesson.title = f[1];
    }

    void module(const QString& rest) { m_lesson.name = fields(rest, 1, 1)[0]; }

    // Colours are separated by spaces, not '|'. "#1A2B3C" gives v = 0x1A2B3C, and the shifts
    // truncated to 8 bits give red 0x1A, green 0x2B and blue 0x3C. The four colours are
    // background, panel, accent and text.
    void colors(const QString& rest)
    {
        const QStringList f = rest.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        static const QRegularExpression hex(QStringLiteral("^#[0-9a-fA-F]{6}$"));
        if (f.size() != 4)
            fail(QStringLiteral("se esperan cuatro colores #RRGGBB: fondo, panel, acento y texto"));
        swf::Rgba c[4];
        for (int i = 0; i < 4; ++i) {
            if (!hex.match(f[i]).hasMatch())
                fail(QStringLiteral("«%1» no es un color #RRGGBB").arg(f[i]));
            const uint v = f[i].mid(1).toUInt(nullptr, 16);
            c[i] = {std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)};
        }
        m_lesson.palette = {c[0], c[1], c[2], c[3]};
    }

    // The trimmed rest is read as a decimal int. The line fails when it is not a number or lies
    // outside min..max; for example, "velocidad 0" fails because the rate must be 1 to 60.
    int number(const QString& rest, int min, int max) const
    {
        bool ok = false;
        const int n = rest.trimmed().toInt(&ok);
        if (!ok || n < min || n > max)
            fail(QStringLiteral("se espera un número de %1 a %2").arg(min).arg(max));
        return n;
    }

    void rate(const QString& rest) { m_lesson.frameRate = number(rest, 1, 60); }
    void columns(const QString& rest) { m_lesson.buttonColumns = number(rest, 1, 2); }

    // The name is f[at] and the args are the next field when there is one, else a null string.
    // Only the name must be free of spaces. For example, in "barra Ir | Abrir | PINYIN" the
    // caption is "Ir" and the command is Abrir with the args "PINYIN".
    Command command(const QStringList& f, int at) const
    {
        Command c{f[at], f.size() > at + 1 ? f[at + 1] : QString()};
        if (c.name.contains(QLatin1Char(' ')))
            fail(QStringLiteral("una orden no lleva espacios: «%1»").arg(c.name));
        return c;
    }

    void start(const QString& rest) { m_lesson.startCommands.push_back(command(fields(rest, 1, 2), 0)); }

    void navigation(const QString& rest)
    {
        const QStringList f = fields(rest, 2, 3);
        m_lesson.navigation.emplace_back(f[0], command(f, 1));
    }

    // The page keeps its "pagina" line, so that an empty page can be reported there after the
    // whole file has been read.
    void page(const QString& rest)
    {
        Page page;
        page.place = m_placeNow;
        page.title = fields(rest, 1, 1)[0];
        m_lesson.pages.push_back(std::move(page));
    }

    Item item(Item::Kind kind) const
    {
        Item item;
        item.kind = kind;
        item.place = m_placeNow;
        return item;
    }

    // The whole trimmed rest becomes the text, any '|' included, because it does not go through
    // fields.
    void text(const QString& rest)
    {
        Item line = item(Item::Kind::Text);
        line.text = rest.trimmed();
        currentPage().items.push_back(line);
    }

    // Characters and their pinyin must go together syllable by syllable.
    void checkReading(const QString& hanzi, const QString& pinyin) const
    {
        // Both checks must pass. "你好" with "nǐ hǎo" passes: splitPinyin gives two syllables and
        // alignedHanzi counts two characters. "你好" with "nǐ" fails on the count.
        const auto syllables = splitPinyin(pinyin);
        if (!syllables)
            fail(QStringLiteral("«%1» no es pinyin con marcas de tono").arg(pinyin));
        if (!alignedHanzi(hanzi, *syllables))
            fail(QStringLiteral("«%1» y «%2» no tienen el mismo número de sílabas").arg(hanzi, pinyin));
    }

    // The fields are hanzi | pinyin | Spanish, and the reading is checked before the item is
    // added.
    void reading(Item::Kind kind, const QString& rest)
    {
        const QStringList f = fields(rest, 3, 3);
        checkReading(f[0], f[1]);
        Item entry = item(kind);
        entry.hanzi = f[0];
        entry.pinyin = f[1];
        entry.spanish = f[2];
        currentPage().items.push_back(entry);
    }

    void word(const QString& rest) { reading(Item::Kind::Word, rest); }
    void phrase(const QString& rest) { reading(Item::Kind::Phrase, rest); }

    void strokes(const QString& rest)
    {
        // The item is added first and then checked, so the hanzi field must hold exactly one
        // QChar.
        reading(Item::Kind::Strokes, rest);
        if (currentPage().items.back().hanzi.size() != 1)
            fail(QStringLiteral("«trazos» dibuja un solo carácter"));
    }

    // Syllables are separated by spaces. Each must be lowercase letters, with v for ü, plus an
    // optional tone digit 1 to 4, and the letters must split into exactly one syllable. For
    // example, "ma3" passes, "ma5" fails the pattern, and "mama" splits into two syllables and
    // fails.
    void syllables(const QString& rest)
    {
        Item row = item(Item::Kind::Syllables);
        row.syllables = rest.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        static const QRegularExpression form(QStringLiteral("^([a-zv]+)([1-4]?)$"));
        if (row.syllables.isEmpty())
            fail(QStringLiteral("faltan las sílabas"));
        for (const QString& s : row.syllables) {
            const auto match = form.match(s);
            const auto split = match.hasMatch() ? splitPinyin(match.captured(1)) : std::nullopt;
            if (!split || split->size() != 1)
                fail(QStringLiteral("«%1» no es una sílaba (escriba ma, o ma3 para un tono)").arg(s));
        }
        currentPage().items.push_back(row);
    }

    void tones(const QString& rest)
    {
        if (!rest.trimmed().isEmpty())
            fail(QStringLiteral("«tonos» no lleva nada más"));
        currentPage().items.push_back(item(Item::Kind::Tones));
    }

    void button(const QString& rest)
    {
        const QStringList f = fields(rest, 2, 3);
        Item b = item(Item::Kind::Button);
        b.text = f[0];
        b.command = command(f, 1);
        currentPage().items.push_back(b);
    }

    // The exercise page is made like a page and then flagged. Because currentPage refuses flagged
    // pages, only "pregunta" lines may follow until the next "pagina" or "ejercicio".
    void exercise(const QString& rest)
    {
        page(rest);
        m_lesson.pages.back().exercise = true;
    }

    // An empty field gives an empty Voice, with nothing to hear. A syllable with a tone digit,
    // such as "ma3", gives a recorded syllable. Anything else must be hanzi, a space, then pinyin,
    // as in "你好 nǐ hǎo", and is checked like a word. A toneless "ma" therefore fails for lack of a
    // space.
    Voice voice(const QString& field) const
    {
        static const QRegularExpression syllable(QStringLiteral("^[a-zv]+[1-4]$"));
        Voice v;
        if (field.isEmpty())
            return v;
        if (syllable.match(field).hasMatch()) {
            v.syllable = field;
            return v;
        }
        const int space = field.indexOf(QLatin1Char(' '));
        if (space < 0)
            fail(QStringLiteral("el sonido se escribe «ma3» o «汉字 pinyin»: «%1»").arg(field));
        v.hanzi = field.left(space);
        v.pinyin = field.mid(space + 1).trimmed();
        checkReading(v.hanzi, v.pinyin);
        return v;
    }

    // The line is split without fields(), so the sound field may be empty. The fields are prompt |
    // sound | 2 to 4 choices. In "¿Qué oyes? | ma3 | mā | *mǎ | mà" the answer is index 1, because
    // choices start at f[2].
    void question(const QString& rest)
    {
        if (m_lesson.pages.empty() || !m_lesson.pages.back().exercise)
            fail(QStringLiteral("una «pregunta» va dentro de un «ejercicio»"));
        Page& page = m_lesson.pages.back();
        QStringList f = rest.split(QLatin1Char('|'));
        for (QString& part : f)
            part = part.trimmed();
        if (f.size() < 4 || f.size() > 6)
            fail(QStringLiteral("una pregunta lleva enunciado | sonido | y de 2 a 4 respuestas"));
        Question q;
        q.place = m_placeNow;
        q.prompt = f[0];
        q.voice = voice(f[1]);
        q.answer = -1;
        for (int i = 2; i < f.size(); ++i) {
            QString choice = f[i];
            if (choice.startsWith(QLatin1Char('*'))) {
                if (q.answer >= 0)
                    fail(QStringLiteral("sólo una respuesta lleva «*»"));
                q.answer = i - 2;
                // The '*' is dropped before the empty check, so a lone "*" counts as an empty
                // answer.
                choice = choice.mid(1).trimmed();
            }
            if (choice.isEmpty())
                fail(QStringLiteral("hay una respuesta vacía"));
            q.choices << choice;
        }
        if (q.answer < 0)
            fail(QStringLiteral("marque la respuesta correcta con «*»"));
        page.questions.push_back(q);
    }

    Lesson& m_lesson;
    SourcePlace m_place;
};

} // namespace

// Lines are numbered from 1. A trailing '\r' from CRLF line ends is dropped, and the keyword runs
// up to the first space of the trimmed line.
Lesson parseLesson(const QString& text, const QString& file)
{
    Lesson lesson;
    lesson.file = file;
    Reader reader(lesson, {file, 0});
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        reader.m_placeNow = {file, i + 1};
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
            continue;
        const int space = trimmed.indexOf(QLatin1Char(' '));
        const QString keyword = space < 0 ? trimmed : trimmed.left(space);
        const QString rest = space < 0 ? QString() : trimmed.mid(space + 1);
        reader.line(keyword, rest);
    }
    // Empty pages are checked before finish, so when both faults are present, an empty page is
    // reported before a missing "modulo" line.
    for (const Page& page : lesson.pages) {
        if (page.items.empty() && page.questions.empty())
            throw SourceError(page.place, QStringLiteral("la página está vacía"));
    }
    reader.finish();
    return lesson;
}

// QString::fromUtf8 replaces invalid sequences, so encoding the text back differs from the bytes
// only when the file was not valid UTF-8.
Lesson readLesson(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw SourceError({path, 0}, QStringLiteral("no se puede leer: %1").arg(file.errorString()));
    const QByteArray bytes = file.readAll();
    const QString text = QString::fromUtf8(bytes);
    if (text.toUtf8() != bytes)
        throw SourceError({path, 0}, QStringLiteral("el archivo no está en UTF-8"));
    return parseLesson(text, path);
}

} // namespace course
