#pragma once

class TPrintControl;

// A small register of several pages (Thai headings, a ruled table with
// wrapped descriptions and right-aligned amounts, page numbers, a signature
// block). It shows what the engine does and serves as a check of the whole
// path from composition to preview, printer and PDF.
void ComposeDemoDocument(TPrintControl& c, int rows = 60);
