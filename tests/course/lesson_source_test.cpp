#include "tools/course_compiler/lesson_source.h"
#include "tools/course_compiler/pinyin.h"

#include <gtest/gtest.h>

namespace {

using course::parseLesson;
using course::SourceError;

QString withHeader(const QString& body)
{
    return QStringLiteral("modulo PINYIN\ncabecera 拼音 | Pronunciación\n") + body;
}

TEST(Pinyin, SplitsIntoSyllablesWithTones)
{
    const struct {
        const char* pinyin;
        const char* syllables; // numbered, space separated; "-" refused
    } cases[] = {
        {"nǐ hǎo", "ni3 hao3"},
        {"Zhōngguó", "zhong1 guo2"},
        {"xīngqīliù", "xing1 qi1 liu4"},
        {"Xī'ān", "xi1 an1"},
        {"nǚ'ér", "nv3 er2"},
        {"lǜ", "lv4"},
        {"māma", "ma1 ma0"},
        {"yìdiǎnr", "yi4 dian3r"},
        {"nǐ hǎo ma?", "ni3 hao3 ma0"},
        {"dì-yī", "di4 yi1"},
        {"Xībānyá rén", "xi1 ban1 ya2 ren2"},
        {"zǐí", "-"},  // two marks on one syllable
        {"qx", "-"},   // no syllable
        {"ni3", "-"},  // tone numbers are not pinyin with marks
    };
    for (const auto& c : cases) {
        const auto split = course::splitPinyin(QString::fromUtf8(c.pinyin));
        QStringList got;
        if (split) {
            for (const course::Syllable& s : *split)
                got << s.numbered() + (s.erhua ? QStringLiteral("r") : QString());
        }
        EXPECT_EQ(split ? got.join(' ').toStdString() : std::string("-"), c.syllables) << c.pinyin;
    }
}

TEST(Pinyin, MarksGoWhereTheSpellingRulesPutThem)
{
    const std::pair<const char*, const char*> cases[] = {
        {"hao3", "hǎo"}, {"dou1", "dōu"}, {"liu4", "liù"}, {"dui4", "duì"}, {"lv4", "lǜ"}, {"xue2", "xué"}, {"ma0", "ma"},
    };
    for (const auto& [numbered, marked] : cases) {
        const QString s = QString::fromLatin1(numbered);
        EXPECT_EQ(course::markedSyllable(s.chopped(1), s.back().digitValue()), QString::fromUtf8(marked)) << numbered;
    }
}

TEST(LessonSource, ReadsPagesItemsAndExercises)
{
    const course::Lesson lesson = parseLesson(withHeader(QStringLiteral(
        "colores #102030 #000000 #ff8800 #ffffff\n"
        "barra Índice | Principal\n"
        "barra Ayuda | Ayuda | a\n"
        "# un comentario\n"
        "\n"
        "pagina Saludos\n"
        "texto Hola.\n"
        "palabra 哪儿 | nǎr | ¿dónde?\n"
        "frase 你好！ | nǐ hǎo! | ¡Hola!\n"
        "silabas ma lv3\n"
        "trazos 我 | wǒ | yo\n"
        "boton Sur del río | Sur_del_rio | s\n"
        "ejercicio Tonos\n"
        "pregunta ¿Qué tono? | ma3 | 1 | *3\n"
        "pregunta ¿Qué significa? | 你好 nǐ hǎo | *hola | adiós\n")),
        QStringLiteral("x.leccion"));
    EXPECT_EQ(lesson.name, "PINYIN");
    EXPECT_EQ(lesson.palette.accent.r, 0xff);
    ASSERT_EQ(lesson.navigation.size(), 2u);
    EXPECT_EQ(lesson.navigation[1].second.args, "a");
    ASSERT_EQ(lesson.pages.size(), 2u);
    const auto& items = lesson.pages[0].items;
    ASSERT_EQ(items.size(), 6u);
    EXPECT_EQ(items[1].hanzi, "哪儿");
    EXPECT_EQ(items[1].place.line, 10);
    EXPECT_EQ(items[3].syllables, QStringList({"ma", "lv3"}));
    EXPECT_EQ(items[5].command.name, "Sur_del_rio");
    const auto& exercise = lesson.pages[1];
    ASSERT_TRUE(exercise.exercise);
    ASSERT_EQ(exercise.questions.size(), 2u);
    EXPECT_EQ(exercise.questions[0].voice.syllable, "ma3");
    EXPECT_EQ(exercise.questions[0].answer, 1);
    EXPECT_EQ(exercise.questions[1].voice.hanzi, "你好");
    EXPECT_EQ(exercise.questions[1].choices, QStringList({"hola", "adiós"}));
}

TEST(LessonSource, ErrorsNameTheFileAndLine)
{
    const struct {
        const char* body; // after the two header lines
        int line;
        const char* message; // a part of it
    } cases[] = {
        {"pagina A\ntexto a\npalabar 你 | nǐ | tú\n", 5, "palabra clave desconocida «palabar»"},
        {"pagina A\npalabra 你好 | nǐ | hola\n", 4, "no tienen el mismo número de sílabas"},
        {"pagina A\npalabra 你 | nǐ hǎo | tú\n", 4, "no tienen el mismo número"},
        {"pagina A\npalabra 你 | nǐx | tú\n", 4, "no es pinyin"},
        {"pagina A\nfrase 你好 | nǐ hǎo\n", 4, "se esperan 3 campos"},
        {"texto sin página\n", 3, "falta una línea «pagina»"},
        {"colores #12345 #000000 #000000 #000000\npagina A\ntexto a\n", 3, "no es un color"},
        {"pagina A\ntrazos 你好 | nǐ hǎo | hola\n", 4, "un solo carácter"},
        {"pagina A\nsilabas ma9\n", 4, "no es una sílaba"},
        {"ejercicio E\npregunta ¿? | | a | b\n", 4, "marque la respuesta correcta"},
        {"ejercicio E\npregunta ¿? | | *a | *b\n", 4, "sólo una respuesta"},
        {"pagina A\npregunta ¿? | | *a | b\n", 4, "va dentro de un «ejercicio»"},
        {"ejercicio E\npregunta ¿? | 你 | *a | b\n", 4, "el sonido se escribe"},
        {"ejercicio E\npregunta ¿? | | *a | b\ntexto x\n", 5, "sólo lleva preguntas"},
        {"pagina A\n", 3, "la página está vacía"},
        {"velocidad 0\npagina A\ntexto a\n", 3, "se espera un número"},
    };
    for (const auto& c : cases) {
        try {
            parseLesson(withHeader(QString::fromUtf8(c.body)), QStringLiteral("lecciones/x.leccion"));
            ADD_FAILURE() << "accepted: " << c.body;
        } catch (const SourceError& e) {
            EXPECT_EQ(e.place.file, "lecciones/x.leccion");
            EXPECT_EQ(e.place.line, c.line) << c.body;
            EXPECT_TRUE(e.message.contains(QString::fromUtf8(c.message))) << e.what();
            EXPECT_TRUE(std::string(e.what()).starts_with("lecciones/x.leccion:" + std::to_string(c.line) + ": "));
        }
    }
}

TEST(LessonSource, AWholeFileNeedsAModuleAndAPage)
{
    EXPECT_THROW(parseLesson(QStringLiteral("pagina A\ntexto a\n"), QStringLiteral("x")), SourceError);
    EXPECT_THROW(parseLesson(QStringLiteral("modulo PINYIN\n"), QStringLiteral("x")), SourceError);
    EXPECT_THROW(course::readLesson(QStringLiteral("/nonexistent/x.leccion")), SourceError);
}

} // namespace
