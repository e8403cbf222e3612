/*
 * Builds the about box: a fixed-size dialog whose background is a picture painted once at
 * construction, with white labels and two link labels laid over it. The constructor builds the
 * picture first, then BuildLayout creates the widgets and FormCreate fills in the product texts,
 * so the labels must exist before they get text. Each link calls the shared opener, either the one
 * the caller passed or a default that hands the address to QDesktopServices. The event filter lets
 * Enter and Space follow a focused link, and paintEvent draws the stored picture under everything.
 */
#include "DlgAbout.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "KelvoConsts.h"

namespace {

// The dialog is fixed to this size in BuildLayout, so the picture fills the window exactly.
constexpr QSize kPictureSize(540, 380);
const QString kRightsLabel = QStringLiteral("Авторские права");
const QString kInfoText = QStringLiteral(
    "Tessary - современная и удобная программа для защиты авторских изображений. Она позволяет "
    "сократить затраты времени на защиту изображений водяным знаком (ватермарком), "
    "автоматически добавить ватермарк на все изображения, а также внести изменения для "
    "облегчения процесса подтверждения владельца изображений.");

// The box's picture: a deep gradient under a faint field of repeated watermark text, with the
// product's mark in the corner. The labels lie on it, so their colours are fixed, not the
// look's.
QPixmap AboutPicture() {
    QPixmap picture(kPictureSize);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, kPictureSize.width(), kPictureSize.height());
    gradient.setColorAt(0, QColor(0x14, 0x3d, 0x33));
    gradient.setColorAt(1, QColor(0x16, 0x2a, 0x45));
    painter.fillRect(picture.rect(), gradient);

    QFont font = painter.font();
    font.setPixelSize(15);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(255, 255, 255, 22));
    // The rotation is undone by restore before the mark is drawn, so the mark stays upright.
    painter.save();
    painter.translate(kPictureSize.width() / 2.0, kPictureSize.height() / 2.0);
    painter.rotate(-24);
    // The text rows run from -380 to 376 in steps of 36, which gives 22 rows. Each starts at -540
    // around the centre, so the tilted rows still cover the corners.
    for (int y = -kPictureSize.height(); y < kPictureSize.height(); y += 36)
        painter.drawText(QPointF(-kPictureSize.width(), y),
                         QStringLiteral("Tessary    Tessary    Tessary    Tessary    Tessary    "
                                        "Tessary    Tessary    Tessary    Tessary    Tessary"));
    painter.restore();

    // The mark: a photo frame with a corner stamp.
    const QRectF frame(kPictureSize.width() - 118, 26, 84, 64);
    painter.setPen(QPen(QColor(0x6c, 0xd0, 0xa0), 3));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(frame, 6, 6);
    QPainterPath hill;
    hill.moveTo(frame.left() + 6, frame.bottom() - 6);
    hill.lineTo(frame.left() + 30, frame.top() + 28);
    hill.lineTo(frame.left() + 46, frame.bottom() - 22);
    hill.lineTo(frame.left() + 56, frame.top() + 36);
    hill.lineTo(frame.right() - 6, frame.bottom() - 6);
    painter.drawPath(hill);
    painter.setBrush(QColor(0x6c, 0xd0, 0xa0, 200));
    painter.setPen(Qt::NoPen);
    // The stamp is centred 4 pixels inside the frame's bottom-right corner, so it overlaps the
    // corner.
    painter.drawEllipse(QPointF(frame.right() - 4, frame.bottom() - 4), 13, 13);
    return picture;
}

QLabel* MakeLabel(const char* name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

// A link on the picture: reachable with Tab, followed with Enter or a click.
QLabel* MakeLink(const char* name, const QString& caption, QWidget* parent) {
    auto* label = MakeLabel(name, parent);
    // The href is only a placeholder: linkActivated passes "#", and each slot ignores the argument
    // and opens its own fixed address.
    label->setText(QStringLiteral("<a href=\"#\" style=\"color:#9fe6c4;\">%1</a>").arg(caption));
    label->setTextFormat(Qt::RichText);
    // The keyboard reaches the label as one control (the dialog's filter follows the link on
    // Enter or Space), so Tab goes on to the next control instead of stopping inside it.
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    label->setFocusPolicy(Qt::StrongFocus);
    label->setCursor(Qt::PointingHandCursor);
    label->setAlignment(Qt::AlignCenter);
    label->setAccessibleName(caption);
    return label;
}

}  // namespace

TFormAbout::TFormAbout(QWidget* owner, TLinkOpener openLink)
    : QDialog(owner), m_openLink(std::move(openLink)), m_picture(AboutPicture()) {
    // A default-constructed opener is empty, and this lambda replaces it, so m_openLink is never
    // empty when a link is followed.
    if (!m_openLink)
        m_openLink = [](const QString& address) { QDesktopServices::openUrl(QUrl(address)); };
    setObjectName(QStringLiteral("FormAbout"));
    setWindowTitle(QStringLiteral("О программе..."));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // BuildLayout has to run before FormCreate, because FormCreate writes to the labels and the
    // button that BuildLayout creates.
    BuildLayout();
    FormCreate();
}

void TFormAbout::Execute(QWidget* owner) {
    // The box lives on the stack: exec blocks until it closes, and the box is destroyed when
    // Execute returns.
    TFormAbout box(owner);
    box.exec();
}

void TFormAbout::BuildLayout() {
    m_programmLabel = MakeLabel("ProgrammLabel", this);
    QFont nameFont = m_programmLabel->font();
    nameFont.setPixelSize(34);
    nameFont.setBold(true);
    m_programmLabel->setFont(nameFont);
    m_versionLabel = MakeLabel("VersionLabel", this);
    m_infoLabel = MakeLabel("InfoLabel", this);
    m_infoLabel->setText(kInfoText);
    m_infoLabel->setWordWrap(true);
    m_authorLabel = MakeLabel("AuthorLabel", this);
    m_authorLabel->setWordWrap(true);
    m_siteLabel = MakeLink("SiteLabel", QStringLiteral("Сайт программы"), this);
    m_supportLabel = MakeLink("SupportLabel", QStringLiteral("Техническая поддержка"), this);
    // The link text is ignored here, because both slots take no argument.
    connect(m_siteLabel, &QLabel::linkActivated, this, &TFormAbout::SiteLabelClick);
    connect(m_supportLabel, &QLabel::linkActivated, this, &TFormAbout::SupportLabelClick);
    // Keyboard activation comes through this dialog's eventFilter, because the labels accept only
    // mouse interaction with links.
    m_siteLabel->installEventFilter(this);
    m_supportLabel->installEventFilter(this);

    m_closeButton = new QPushButton(this);
    m_closeButton->setObjectName(QStringLiteral("CloseButton"));
    m_closeButton->setDefault(true);
    m_closeButton->setMinimumWidth(110);
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::accept);

    // Light text on the dark picture in either look.
    setStyleSheet(QStringLiteral(
        "#ProgrammLabel, #VersionLabel, #InfoLabel, #AuthorLabel { color: #eef3f1; }"
        "#SiteLabel, #SupportLabel { border: 1px solid transparent; border-radius: 3px; }"
        "#SiteLabel:focus, #SupportLabel:focus { border-color: #9fe6c4; }"));

    auto* links = new QHBoxLayout;
    links->addWidget(m_siteLabel, 1);
    links->addWidget(m_supportLabel, 1);
    auto* foot = new QHBoxLayout;
    foot->addStretch(1);
    foot->addWidget(m_closeButton);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 24, 28, 18);
    layout->addWidget(m_programmLabel);
    layout->addWidget(m_versionLabel);
    layout->addSpacing(14);
    layout->addWidget(m_infoLabel);
    layout->addStretch(1);
    layout->addWidget(m_authorLabel);
    layout->addSpacing(8);
    layout->addLayout(links);
    layout->addSpacing(8);
    layout->addLayout(foot);
    setFixedSize(kPictureSize);

    // Tab goes through the two links and then Close. Focus starts on Close, the default button, so
    // Enter closes the box.
    setTabOrder(m_siteLabel, m_supportLabel);
    setTabOrder(m_supportLabel, m_closeButton);
    m_closeButton->setFocus();
}

void TFormAbout::FormCreate() {
    // The product name, version, close caption and rights text come from KelvoConsts, so this box
    // holds no product strings of its own.
    m_programmLabel->setText(KelvoConsts::ProductName);
    m_versionLabel->setText(KelvoConsts::AboutVersionCaption + QStringLiteral(": ") +
                            KelvoConsts::ProgramVersion);
    m_closeButton->setText(KelvoConsts::AboutCloseCaption);
    m_closeButton->setAccessibleName(KelvoConsts::AboutCloseCaption);
    m_authorLabel->setText(kRightsLabel + QStringLiteral(": ") + KelvoConsts::RightsNotice);
}

void TFormAbout::SiteLabelClick() {
    m_openLink(KelvoConsts::ProductSite());
}

void TFormAbout::SupportLabelClick() {
    m_openLink(KelvoConsts::SupportPage());
}

bool TFormAbout::eventFilter(QObject* watched, QEvent* event) {
    // Enter or Space on a focused link follows it. The label would let Enter go on to the
    // dialog, whose default button would close the box at the same time.
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Any other key, and every non-key event, goes to QDialog's usual handling.
    if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Space)
        return QDialog::eventFilter(watched, event);
    if (watched == m_siteLabel) {
        SiteLabelClick();
        // Returning true consumes the key. Otherwise Enter would also reach the dialog and press
        // the default Close button.
        return true;
    }
    if (watched == m_supportLabel) {
        SupportLabelClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFormAbout::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The picture at its own size, centred.
    painter.drawPixmap((width() - m_picture.width()) / 2, (height() - m_picture.height()) / 2,
                       m_picture);
}
