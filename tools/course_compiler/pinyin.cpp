/*
 * Splits tone-marked pinyin into syllables checked against a fixed list of Mandarin syllables,
 * writes a tone mark back into a syllable, and pairs hanzi with syllables. splitPinyin maps each
 * character to a plain letter and tone with plainLetter and collects runs of letters as words.
 * splitWord then splits each word by a backtracking search over the inventory. alignedHanzi uses
 * the erhua flags that the split sets, and markedSyllable goes from a plain syllable and tone back
 * to written form.
 */
#include "tools/course_compiler/pinyin.h"

#include <QSet>
#include <QStringList>

namespace course {
namespace {

// Every syllable of standard Mandarin, toneless, ü written v.
const QSet<QString>& inventory()
{
    // The set is built once, on the first call.
    static const QSet<QString> syllables = [] {
        const QString all = QStringLiteral(
            "a ai an ang ao ba bai ban bang bao bei ben beng bi bian biao bie bin bing bo bu ca cai can cang cao ce "
            "cen ceng cha chai chan chang chao che chen cheng chi chong chou chu chua chuai chuan chuang chui chun "
            "chuo ci cong cou cu cuan cui cun cuo da dai dan dang dao de dei den deng di dia dian diao die ding diu "
            "dong dou du duan dui dun duo e ei en eng er fa fan fang fei fen feng fiao fo fou fu ga gai gan gang gao "
            "ge gei gen geng gong gou gu gua guai guan guang gui gun guo ha hai han hang hao he hei hen heng hong hou "
            "hu hua huai huan huang hui hun huo ji jia jian jiang jiao jie jin jing jiong jiu ju juan jue jun ka kai "
            "kan kang kao ke kei ken keng kong kou ku kua kuai kuan kuang kui kun kuo la lai lan lang lao le lei leng "
            "li lia lian liang liao lie lin ling liu lo long lou lu luan lun luo lv lve ma mai man mang mao me mei men "
            "meng mi mian miao mie min ming miu mo mou mu na nai nan nang nao ne nei nen neng ni nian niang niao nie "
            "nin ning niu nong nou nu nuan nun nuo nv nve o ou pa pai pan pang pao pei pen peng pi pian piao pie pin "
            "ping po pou pu qi qia qian qiang qiao qie qin qing qiong qiu qu quan que qun ran rang rao re ren reng ri "
            "rong rou ru rua ruan rui run ruo sa sai san sang sao se sen seng sha shai shan shang shao she shei shen "
            "sheng shi shou shu shua shuai shuan shuang shui shun shuo si song sou su suan sui sun suo ta tai tan "
            "tang tao te tei teng ti tian tiao tie ting tong tou tu tuan tui tun tuo wa wai wan wang wei wen weng wo "
            "wu xi xia xian xiang xiao xie xin xing xiong xiu xu xuan xue xun ya yan yang yao ye yi yin ying yo yong "
            "you yu yuan yue yun za zai zan zang zao ze zei zen zeng zha zhai zhan zhang zhao zhe zhei zhen zheng zhi "
            "zhong zhou zhu zhua zhuai zhuan zhuang zhui zhun zhuo zi zong zou zu zuan zui zun zuo");
        const QStringList list = all.split(QLatin1Char(' '));
        return QSet<QString>(list.begin(), list.end());
    }();
    return syllables;
}

// Rows follow the order of kVowels and columns are tones 1 to 4, so kMarked[v][t - 1] is vowel v
// with tone t.
const QString kMarked[] = {
    QStringLiteral("āáǎà"), QStringLiteral("ēéěè"), QStringLiteral("īíǐì"),
    QStringLiteral("ōóǒò"), QStringLiteral("ūúǔù"), QStringLiteral("ǖǘǚǜ"),
};
const QString kVowels = QStringLiteral("aeiouv");

// A letter of pinyin as a plain letter and the tone its mark gives (0 unmarked); a null char
// for anything that is not a letter of pinyin.
std::pair<QChar, int> plainLetter(QChar c)
{
    // Lowering first lets capitals through, as in "Zhōngguó". For 'ǎ', row 0 finds it at index 2,
    // which gives ('a', 3); 'ǚ' gives ('v', 3) and a plain 'ü' gives ('v', 0).
    c = c.toLower();
    for (int v = 0; v < 6; ++v) {
        const int tone = kMarked[v].indexOf(c);
        if (tone >= 0)
            return {kVowels[v], tone + 1};
    }
    if (c == QChar(0x00fc)) // ü
        return {QLatin1Char('v'), 0};
    if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
        return {c, 0};
    return {QChar(), 0};
}

// plain and tones run in parallel, one tone per letter.
struct Letters {
    QString plain;
    std::vector<int> tones;
};

// Splits one word's letters into syllables, the longest first, going back where the rest
// would not split.
bool splitWord(const Letters& word, int at, std::vector<Syllable>& out)
{
    if (at == word.plain.size())
        return true;
    // Lengths run from 6, the longest syllable ("zhuang"), down to 1. With "xīān", "xian" is
    // skipped because it carries two marks, "xia" leaves "n", which does not split, and then "xi"
    // with tone 1 and "an" with tone 1 succeed.
    for (int length = std::min<int>(6, int(word.plain.size()) - at); length >= 1; --length) {
        const QString base = word.plain.mid(at, length);
        if (!inventory().contains(base))
            continue;
        int tone = 0;
        bool twoMarks = false;
        for (int i = at; i < at + length; ++i) {
            if (word.tones[i]) {
                twoMarks = twoMarks || tone;
                tone = word.tones[i];
            }
        }
        if (twoMarks)
            continue;
        Syllable syllable{base, tone, false};
        int next = at + length;
        // The erhua r closes a word ("nǎr", "yìdiǎnr") after any syllable but er itself.
        if (next + 1 == word.plain.size() && word.plain[next] == QLatin1Char('r') && base != QLatin1String("er")) {
            syllable.erhua = true;
            ++next;
        }
        out.push_back(syllable);
        if (splitWord(word, next, out))
            return true;
        // When the rest does not split, this candidate is undone and a shorter one is tried.
        out.pop_back();
    }
    return false;
}

} // namespace

// Hanzi, digits and other letters outside pinyin make the whole input fail. Spaces, apostrophes
// and punctuation only end the current word, so "Xī'ān" splits as "xi" and "an". An empty input
// gives an empty list, not nullopt.
std::optional<std::vector<Syllable>> splitPinyin(const QString& pinyin)
{
    std::vector<Syllable> syllables;
    Letters word;
    auto flush = [&] {
        if (word.plain.isEmpty())
            return true;
        const bool ok = splitWord(word, 0, syllables);
        word = {};
        return ok;
    };
    for (const QChar c : pinyin) {
        const auto [letter, tone] = plainLetter(c);
        if (letter.isNull()) {
            if (c.isLetterOrNumber() || !flush())
                return std::nullopt;
            continue;
        }
        word.plain += letter;
        word.tones.push_back(tone);
    }
    if (!flush())
        return std::nullopt;
    return syllables;
}

// The rules are tried in order, and a tone outside 1 to 4 leaves the syllable unmarked. For "lv"
// with tone 4, there is no a, e or ou, so the last vowel v becomes 'ǜ'. Every remaining v is
// written ü.
QString markedSyllable(const QString& base, int tone)
{
    QString written = base;
    if (tone >= 1 && tone <= 4) {
        // The mark goes on a or e; on the o of ou; otherwise on the last vowel.
        int at = written.indexOf(QLatin1Char('a'));
        if (at < 0)
            at = written.indexOf(QLatin1Char('e'));
        if (at < 0)
            at = written.indexOf(QLatin1String("ou"));
        if (at < 0) {
            for (int i = written.size() - 1; i >= 0 && at < 0; --i) {
                if (kVowels.contains(written[i]))
                    at = i;
            }
        }
        if (at >= 0)
            written[at] = kMarked[kVowels.indexOf(written[at])][tone - 1];
    }
    return written.replace(QLatin1Char('v'), QChar(0x00fc));
}

bool isHanzi(QChar c)
{
    // The ranges cover CJK Extension A, the unified ideographs, and the compatibility ideographs.
    return (c.unicode() >= 0x3400 && c.unicode() <= 0x9fff) || (c.unicode() >= 0xf900 && c.unicode() <= 0xfaff);
}

// "一点儿" with "yìdiǎnr" gives the syllables yi and dian, with the erhua flag on dian. 一 and 点 count
// as two syllables, and 儿 is skipped because syllables[1] is erhua, so the result is "一点". The
// bound check keeps the index in range when there are more characters than syllables.
std::optional<QString> alignedHanzi(const QString& text, const std::vector<Syllable>& syllables)
{
    QString read;
    std::size_t syllable = 0;
    for (const QChar c : text) {
        if (!isHanzi(c))
            continue;
        if (c == QChar(0x513f) && syllable > 0 && syllable <= syllables.size() && syllables[syllable - 1].erhua)
            continue; // the 儿 of an erhua syllable has none of its own
        read += c;
        ++syllable;
    }
    if (syllable != syllables.size())
        return std::nullopt;
    return read;
}

} // namespace course
