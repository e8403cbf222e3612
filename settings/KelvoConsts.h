#pragma once

// Program-wide constants: names, version and the product web site.

#include <QString>

namespace KelvoConsts {

// Product name as shown (about box, the preview's text when the text box is empty).
inline const QString ProductName = QStringLiteral("Tessary");
// Product name in paths: settings key and data folder.
inline const QString ProductPathName = QStringLiteral("Tessary");
inline const QString ProgramVersion = QStringLiteral("2.0");
inline const QString MakerName = QStringLiteral("Kelvo Software");

// The environment variable that replaces the product site's base address (tests point it
// at a local server). Only http and https addresses are taken.
inline constexpr char SiteEnvironmentVariable[] = "TESSARY_SITE_URL";
inline const QString DefaultProductSite = QStringLiteral("https://tessary.kelvo-software.com");

// The product site's base address, without a trailing slash.
QString ProductSite();
QString SupportPage();      // "/support.php"
QString WelcomePage();      // "/welcome.php", opened on the first start
QString UpdatesFile();      // "/updates.txt", the update information file
QString DownloadAddress();  // "/upd/Tessary.exe"
// The feature-suggestion form on an outside web-forms service.
inline const QString SuggestionForm =
    QStringLiteral("https://forms.kelvo-software.com/tessary/suggest");

// About-box texts.
inline const QString AboutVersionCaption = QStringLiteral("Версия программы");
inline const QString AboutCloseCaption = QStringLiteral("Закрыть");
inline const QString RightsNotice = QStringLiteral("© 2026 Kelvo Software. Все права защищены.");

}  // namespace KelvoConsts
