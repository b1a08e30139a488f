#pragma once

// The Thai fonts of this system draw a tone mark over a short consonant, a
// vowel under a tailed one and the like with glyphs of their own that the
// fonts reach only through the Unicode private-use area (U+F700..U+F71A, the
// code points Thai fonts have long used for them). A PDF names each glyph's
// text by its code point, so a reader copying or extracting the text got
// private characters in place of the marks ("หนา" for "หน้า").

#include <QByteArray>

// The Thai character a private-use glyph draws; 0 for any other code point.
char16_t ThaiOfPrivateGlyph(char16_t code);

// The PDF with the text of those glyphs named as the Thai characters they
// draw: every private-use code point inside the text maps of the fonts
// (the "bfchar" and "bfrange" sections) is replaced in place by one of the
// same length, so nothing else in the file moves.
QByteArray WithThaiGlyphText(QByteArray pdf);
