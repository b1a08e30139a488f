#include "print/pdfthaitext.h"

#include <QList>

namespace {

// U+F700.. in order: the Thai character each private glyph draws.
constexpr char16_t kPrivateThai[] = {
    0x0E10,                                 // F700 tho than without its tail
    0x0E34, 0x0E35, 0x0E36, 0x0E37,         // F701..F704 upper vowels moved left
    0x0E48, 0x0E49, 0x0E4A, 0x0E4B, 0x0E4C, // F705..F709 tone marks moved left and down
    0x0E48, 0x0E49, 0x0E4A, 0x0E4B, 0x0E4C, // F70A..F70E tone marks moved down
    0x0E0D,                                 // F70F yo ying without its tail
    0x0E31, 0x0E4D, 0x0E47, // F710..F712 mai han-akat, nikhahit, mai taikhu moved left
    0x0E48, 0x0E49, 0x0E4A, 0x0E4B, 0x0E4C, // F713..F717 tone marks moved left
    0x0E38, 0x0E39, 0x0E3A,                 // F718..F71A lower vowels and phinthu moved down
};
constexpr char16_t kFirstPrivate = 0xF700;
constexpr char16_t kLastPrivate =
    kFirstPrivate + sizeof(kPrivateThai) / sizeof(kPrivateThai[0]) - 1;

// A "<XXXX>" token: its offset and its value.
struct TToken {
    qsizetype at;
    uint value;
};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

QList<TToken> Tokens(const QByteArray& pdf, qsizetype from, qsizetype to) {
    QList<TToken> tokens;
    for (qsizetype i = from; i + 5 < to; ++i) {
        if (pdf[i] != '<' || pdf[i + 5] != '>') continue;
        uint v = 0;
        bool hex = true;
        for (int k = 1; k <= 4 && hex; ++k) {
            const int d = HexDigit(pdf[i + k]);
            hex = d >= 0;
            v = v * 16 + uint(d);
        }
        if (!hex) continue;
        tokens.append({i, v});
        i += 5;
    }
    return tokens;
}

void Put(QByteArray& pdf, qsizetype at, char16_t code) {
    static const char digits[] = "0123456789ABCDEF";
    for (int k = 0; k < 4; ++k)
        pdf[at + 4 - k] = digits[(code >> (4 * k)) & 0xF];
}

bool Private(uint v) {
    return v >= kFirstPrivate && v <= kLastPrivate;
}

// A range that maps consecutive glyphs to consecutive code points from
// `first`: replaceable when the Thai characters run on in step too.
bool RunsOn(uint first, uint count) {
    if (!Private(first) || !Private(first + count - 1)) return false;
    for (uint k = 1; k < count; ++k)
        if (ThaiOfPrivateGlyph(char16_t(first + k)) != ThaiOfPrivateGlyph(char16_t(first)) + k)
            return false;
    return true;
}

// Rewrites the lines of one section; `range` for bfrange, else bfchar.
void FixSection(QByteArray& pdf, qsizetype from, qsizetype to, bool range) {
    qsizetype line = from;
    while (line < to) {
        qsizetype end = pdf.indexOf('\n', line);
        if (end < 0 || end > to) end = to;
        const QList<TToken> t = Tokens(pdf, line, end);
        const bool array = pdf.mid(line, end - line).contains('[');
        if (range && array) {
            // "<lo> <hi> [<d1> <d2> ...]": each glyph its own code point.
            for (int k = 2; k < t.size(); ++k)
                if (Private(t[k].value))
                    Put(pdf, t[k].at, ThaiOfPrivateGlyph(char16_t(t[k].value)));
        } else if (range && t.size() == 3) {
            // "<lo> <hi> <first>": consecutive code points from the first.
            const uint count = t[1].value >= t[0].value ? t[1].value - t[0].value + 1 : 0;
            if (count > 0 && RunsOn(t[2].value, count))
                Put(pdf, t[2].at, ThaiOfPrivateGlyph(char16_t(t[2].value)));
        } else if (!range && t.size() == 2) {
            if (Private(t[1].value)) Put(pdf, t[1].at, ThaiOfPrivateGlyph(char16_t(t[1].value)));
        }
        line = end + 1;
    }
}

} // namespace

char16_t ThaiOfPrivateGlyph(char16_t code) {
    return code >= kFirstPrivate && code <= kLastPrivate ? kPrivateThai[code - kFirstPrivate]
                                                         : char16_t(0);
}

QByteArray WithThaiGlyphText(QByteArray pdf) {
    for (const bool range : {true, false}) {
        const QByteArray begin = range ? "beginbfrange" : "beginbfchar";
        const QByteArray end = range ? "endbfrange" : "endbfchar";
        qsizetype at = 0;
        while ((at = pdf.indexOf(begin, at)) >= 0) {
            const qsizetype stop = pdf.indexOf(end, at);
            if (stop < 0) break;
            FixSection(pdf, at + begin.size(), stop, range);
            at = stop + end.size();
        }
    }
    return pdf;
}
