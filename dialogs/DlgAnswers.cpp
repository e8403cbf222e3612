/*
 * Runs the tips window. It draws one random line of "Answers.dat" at a time, shows its text, and
 * when the line names one, shows a picture from "Resourse/Help/" scaled down to fit a fixed box.
 * The constructor builds and fixes the layout, then loads the lines and shows the first tip. After
 * that, "Хочу еще!" draws again through DrawAnswerIndex, which receives m_lastLoad so that, when
 * it can, it avoids the tip just shown. Parsing, loading and drawing live in DlgAnswersTips, and
 * this file only connects them to the widgets. The checkbox can turn the start-up tips off in the
 * settings.
 */
#include "DlgAnswers.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "DlgAnswersTips.h"
#include "OtherFunc.h"
#include "TInstallLayout.h"
#include "TPathText.h"
#include "TRandom.h"

namespace {

constexpr int kSideWidth = 120;
constexpr int kTextWidth = 460;
constexpr int kPictureHeight = 200;

// The decorative strip along the left edge: a gradient with the product's mark, a question
// sign over faint repeated watermark text.
QPixmap SidePicture(int height) {
    QPixmap picture(kSideWidth, height);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 0, height);
    gradient.setColorAt(0, QColor(0x1f, 0x8a, 0x5c));
    gradient.setColorAt(1, QColor(0x1b, 0x4d, 0x6e));
    painter.fillRect(picture.rect(), gradient);

    QFont small = painter.font();
    small.setPixelSize(13);
    small.setBold(true);
    painter.setFont(small);
    painter.setPen(QColor(255, 255, 255, 45));
    painter.save();
    painter.translate(kSideWidth / 2.0, height / 2.0);
    painter.rotate(-30);
    for (int y = -height; y < height; y += 34)
        painter.drawText(QPointF(-kSideWidth * 1.5, y),
                         QStringLiteral("Tessary    Tessary    Tessary    Tessary"));
    painter.restore();

    QFont big = painter.font();
    big.setPixelSize(96);
    painter.setFont(big);
    painter.setPen(QColor(255, 255, 255, 220));
    painter.drawText(QRect(0, 0, kSideWidth, height * 2 / 3), Qt::AlignCenter, QStringLiteral("?"));
    return picture;
}

QImage ReadPicture(const QString& path) {
    QImageReader reader(path);
    // Auto-transform applies the orientation stored in the image, so rotated photos appear
    // upright.
    reader.setAutoTransform(true);
    return reader.read();
}

}  // namespace

TFormUserAnswer::TFormUserAnswer(QWidget* owner, const QString& programFolder)
    : QDialog(owner),
      m_programFolder(programFolder.isEmpty() ? PathToQString(tplatform::ProgramDataFolder())
                                              : programFolder) {
    setObjectName(QStringLiteral("FormUserAnswer"));
    setWindowTitle(QStringLiteral("Советы пользователям..."));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // The widgets must exist before ShowRandomAnswer, which writes to them and may hide or disable
    // them.
    BuildLayout();

    // -1 matches no line, so the first draw excludes nothing.
    m_lastLoad = -1;
    SharedRandom().Randomize();
    m_answers = LoadAnswerLines(QDir(m_programFolder).filePath(QStringLiteral("Answers.dat")));
    ShowRandomAnswer();
}

void TFormUserAnswer::Execute(QWidget* owner) {
    TFormUserAnswer window(owner);
    window.exec();
}

QString TFormUserAnswer::NoTipsText() {
    return QStringLiteral(
        "Советов нет: файл «Answers.dat» рядом с программой не найден или пуст. "
        "Переустановите программу, чтобы вернуть советы.");
}

void TFormUserAnswer::BuildLayout() {
    auto* side = new QLabel(this);
    side->setObjectName(QStringLiteral("ImageSide"));
    side->setAccessibleName(QStringLiteral("Советы"));
    side->setAlignment(Qt::AlignTop);
    side->setFixedWidth(kSideWidth);  // its picture is drawn once the window's height is known

    auto* title = new QLabel(QStringLiteral("Знаете ли вы... ?"), this);
    title->setObjectName(QStringLiteral("LabelTitle"));
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    title->setFont(titleFont);

    m_imageInfo = new QLabel(this);
    m_imageInfo->setObjectName(QStringLiteral("ImageInfo"));
    m_imageInfo->setAccessibleName(QStringLiteral("Иллюстрация к совету"));
    m_imageInfo->setAlignment(Qt::AlignCenter);
    m_imageInfo->setFixedSize(kTextWidth, kPictureHeight);

    m_labelAnswer = new QLabel(this);
    m_labelAnswer->setObjectName(QStringLiteral("LabelAnswer"));
    m_labelAnswer->setWordWrap(true);
    // Plain text keeps any markup in a tip line from being interpreted.
    m_labelAnswer->setTextFormat(Qt::PlainText);
    m_labelAnswer->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_labelAnswer->setFixedWidth(kTextWidth);
    // Reserves five lines of text, so the fixed window size has room for longer tips.
    m_labelAnswer->setMinimumHeight(m_labelAnswer->fontMetrics().lineSpacing() * 5);
    m_labelAnswer->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* hint = new QLabel(QStringLiteral("Можно будет включить в настройках"), this);
    hint->setObjectName(QStringLiteral("LabelHint"));
    hint->setEnabled(false);  // a quiet note beside the box it explains
    m_checkBoxNotShowThis = new QCheckBox(QStringLiteral("Больше не показывать"), this);
    m_checkBoxNotShowThis->setObjectName(QStringLiteral("CheckBoxNotShowThis"));
    m_checkBoxNotShowThis->setAccessibleName(m_checkBoxNotShowThis->text());
    m_checkBoxNotShowThis->setAccessibleDescription(hint->text());
    m_btnOk = new QPushButton(QStringLiteral("Хочу еще!"), this);
    m_btnOk->setObjectName(QStringLiteral("BtnOk"));
    m_btnOk->setAccessibleName(QStringLiteral("Хочу еще! Следующий совет"));
    m_btnOk->setDefault(true);
    m_btnCancel = new QPushButton(QStringLiteral("Закрыть"), this);
    m_btnCancel->setObjectName(QStringLiteral("BtnCancel"));
    m_btnCancel->setAccessibleName(m_btnCancel->text());
    // Close does not become the default button when it takes focus, so Enter keeps reaching the
    // default "Хочу еще!" button.
    m_btnCancel->setAutoDefault(false);
    connect(m_btnOk, &QPushButton::clicked, this, &TFormUserAnswer::BtnOkClick);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // clicked fires only when the user acts, not when code changes the state, so the setting is
    // written only by a real click.
    connect(m_checkBoxNotShowThis, &QCheckBox::clicked, this,
            &TFormUserAnswer::CheckBoxNotShowThisClick);

    auto* content = new QVBoxLayout;
    content->addWidget(title);
    content->addSpacing(6);
    content->addWidget(m_imageInfo);
    content->addWidget(m_labelAnswer);
    content->addStretch(1);

    auto* notAgain = new QVBoxLayout;
    notAgain->setSpacing(0);
    notAgain->addWidget(m_checkBoxNotShowThis);
    notAgain->addWidget(hint);
    auto* foot = new QHBoxLayout;
    foot->addLayout(notAgain);
    foot->addStretch(1);
    foot->addWidget(m_btnOk);
    foot->addWidget(m_btnCancel);

    auto* right = new QVBoxLayout;
    right->setContentsMargins(12, 12, 12, 12);
    right->addLayout(content, 1);
    right->addLayout(foot);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(side);
    layout->addLayout(right, 1);

    setTabOrder(m_checkBoxNotShowThis, m_btnOk);
    setTabOrder(m_btnOk, m_btnCancel);
    m_btnOk->setFocus();

    // One size for every tip, with or without a picture: the window does not jump.
    const QSize size = sizeHint();
    setFixedSize(size);
    side->setPixmap(SidePicture(size.height()));
}

void TFormUserAnswer::ShowRandomAnswer() {
    m_lastLoad = DrawAnswerIndex(static_cast<int>(m_answers.size()), m_lastLoad, SharedRandom());
    // -1 means the file gave no lines. Drawing is disabled and Close becomes the default and takes
    // focus, so Enter closes the window.
    if (m_lastLoad < 0) {
        m_imageInfo->hide();
        m_labelAnswer->setText(NoTipsText());
        m_btnOk->setEnabled(false);
        m_btnCancel->setDefault(true);
        m_btnCancel->setFocus();
        return;
    }
    const TAnswerTip tip = ParseAnswerLine(m_answers.at(m_lastLoad));
    if (tip.hasPicture) {
        // A tip flagged with a picture but naming none still shows the picture box, holding
        // whatever it showed before.
        if (!tip.pictureName.isEmpty())
            ShowPicture(
                QDir(m_programFolder).filePath(QStringLiteral("Resourse/Help/") + tip.pictureName));
        m_imageInfo->show();
    } else {
        m_imageInfo->hide();
    }
    m_labelAnswer->setText(tip.text);
}

void TFormUserAnswer::ShowPicture(const QString& path) {
    // A missing or unreadable picture leaves the one shown before.
    if (!QFileInfo(path).isFile()) return;
    QImage picture = ReadPicture(path);
    if (picture.isNull()) return;
    // Only larger images are scaled down, keeping their proportions. For example, a 920x300 image
    // fits the 460x200 box as 460x150, while a 300x100 image keeps its own size and is centred.
    if (picture.width() > m_imageInfo->width() || picture.height() > m_imageInfo->height())
        picture =
            picture.scaled(m_imageInfo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    m_imageInfo->setPixmap(QPixmap::fromImage(picture));
}

void TFormUserAnswer::BtnOkClick() {
    ShowRandomAnswer();
}

void TFormUserAnswer::CheckBoxNotShowThisClick() {
    // Clearing the box again writes nothing: the settings dialog switches tips back on.
    if (m_checkBoxNotShowThis->isChecked()) RegWriteBool(SettingNames::ShowHelpStart, false);
}
