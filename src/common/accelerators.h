#pragma once

// Keyboard accelerators of menus and buttons.

#include <QChar>
#include <QString>

// "บันทึก" with Alt+S: "บันทึก (&S)", shown as "บันทึก (S)" with the letter
// underlined. A Latin letter or digit works whatever keyboard layout is on.
QString WithAccelerator(const QString& caption, QChar key);
// The caption without its accelerator (" (&S)" or a lone "&").
QString WithoutAccelerator(const QString& text);
// The accelerator keys given to the entries of a menu in their order.
QChar MenuAcceleratorKey(int index);
