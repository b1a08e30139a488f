#pragma once

// Qt's own texts (message-box buttons, file and print dialogs, the line
// edit's menu) in Thai, from the translation built into the program.

// Installs the translation in the running application; false when it could
// not be read. Safe to call more than once.
bool InstallQtTranslation();
