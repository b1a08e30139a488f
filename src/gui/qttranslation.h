#pragma once

// Qt's own texts (message-box buttons, file and print dialogs, the line
// edit's menu) in Thai, from the translation built into the program.

// Installs the translation in the running application; false when it could
// not be read. Safe to call more than once.
bool InstallQtTranslation();

class QFileDialog;

// Qt's own file dialog as the program shows it: its texts from the Thai
// translation, and the size, kind and date of each entry written in Thai
// (Buddhist-era dates, Thai size units) rather than in the system's locale.
void MakeThaiFileDialog(QFileDialog& dialog);
