#include "KelvoConsts.h"

#include <QUrl>

namespace KelvoConsts {

// Read from the environment on every call, so each address below follows the variable; an empty,
// malformed, hostless or non-web value gives the default.
QString ProductSite() {
    QString site = qEnvironmentVariable(SiteEnvironmentVariable).trimmed();
    const QUrl url(site, QUrl::StrictMode);
    const bool usable = url.isValid() && !url.host().isEmpty() &&
                        (url.scheme() == u"https" || url.scheme() == u"http");
    if (!usable) return DefaultProductSite;
    while (site.endsWith(u'/')) site.chop(1);
    return site;
}

QString SupportPage() {
    return ProductSite() + QStringLiteral("/support.php");
}

QString WelcomePage() {
    return ProductSite() + QStringLiteral("/welcome.php");
}

QString UpdatesFile() {
    return ProductSite() + QStringLiteral("/updates.txt");
}

QString DownloadAddress() {
    return ProductSite() + QStringLiteral("/upd/Tessary.exe");
}

}  // namespace KelvoConsts
