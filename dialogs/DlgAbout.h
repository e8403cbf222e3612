#pragma once

// The about box: product name, version, what the program does, the rights line and two links.

#include <QDialog>
#include <QPixmap>
#include <functional>

class QLabel;
class QPushButton;

class TFormAbout : public QDialog {
    Q_OBJECT

public:
    // Hands an address to the desktop; the links use it and report nothing back.
    using TLinkOpener = std::function<void(const QString& address)>;

    // Without an opener the links go to the desktop's browser.
    explicit TFormAbout(QWidget* owner = nullptr, TLinkOpener openLink = {});

    // The main window's "О программе": creates the box, shows it modally and frees it.
    static void Execute(QWidget* owner);

    QLabel* ProgrammLabel() const { return m_programmLabel; }
    QLabel* VersionLabel() const { return m_versionLabel; }
    QLabel* InfoLabel() const { return m_infoLabel; }
    QLabel* AuthorLabel() const { return m_authorLabel; }
    QLabel* SiteLabel() const { return m_siteLabel; }
    QLabel* SupportLabel() const { return m_supportLabel; }
    QPushButton* CloseButton() const { return m_closeButton; }

public slots:
    void SiteLabelClick();
    void SupportLabelClick();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void BuildLayout();

    TLinkOpener m_openLink;
    QPixmap m_picture;
    QLabel* m_programmLabel = nullptr;
    QLabel* m_versionLabel = nullptr;
    QLabel* m_infoLabel = nullptr;
    QLabel* m_authorLabel = nullptr;
    QLabel* m_siteLabel = nullptr;
    QLabel* m_supportLabel = nullptr;
    QPushButton* m_closeButton = nullptr;
};
