#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace course {

// One syllable of pinyin: its letters without tone ("v" for ü), its tone (0 neutral, 1 to 4)
// and whether it ends in the erhua r ("nǎr").
struct Syllable {
    QString base;
    int tone = 0;
    bool erhua = false;

    // "ma3", "lv4", "ma0": the names of the syllable recordings.
    QString numbered() const { return base + QString::number(tone); }
};

// Splits pinyin written with tone marks ("nǐ hǎo", "Zhōngguó", "yìdiǎnr", "Xī'ān") into its
// syllables; punctuation and spaces only separate. Empty when a part is no syllable of
// Mandarin or carries two tone marks.
std::optional<std::vector<Syllable>> splitPinyin(const QString& pinyin);

// A syllable given with its tone as a digit ("ma3", "lv4", "ma") in its written form with the
// tone mark where the spelling rules put it ("mǎ", "lǜ", "ma").
QString markedSyllable(const QString& base, int tone);

// Whether `c` is a Chinese character (the ones that have a syllable each).
bool isHanzi(QChar c);

// The characters of `text` that are read aloud, one per syllable: hanzi only, and without
// the 儿 of an erhua syllable. Empty when the count does not match `syllables`.
std::optional<QString> alignedHanzi(const QString& text, const std::vector<Syllable>& syllables);

} // namespace course
