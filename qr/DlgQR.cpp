/*
 * Builds the modal QR code dialog: a text memo, two size spinners kept equal, rulers with size
 * figures around a preview box, and the generate, save and close buttons. Generating passes the
 * memo text and the size to GenerateQRCode, which fills m_pngImg only on success; the preview then
 * shows that image scaled into the box, and saving becomes possible. Saving writes m_pngImg as a
 * PNG through a reused file dialog and accepts the dialog on success. The controls must exist
 * before BuildLayout places them.
 */
#include "DlgQR.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QSpinBox>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <algorithm>

#include "QR.h"

namespace {

constexpr int kMinSide = 100;
constexpr int kMaxSide = 500;
// Side of the preview box and length of both rulers in pixels; the generated code is scaled into
// it whatever size is asked for.
constexpr int kPictureBox = 256;
constexpr int kRulerThickness = 20;
// Level 0 is "L" in QRLevelLetter, the lowest error correction.
constexpr int kLevelL = 0;

// A size spinner as the dialog wants it: digits only, at most three, and whatever is typed is
// brought into the range at once (an empty box reads as the lower bound), so the two linked
// spinners never disagree.
class TSizeSpinEdit : public QSpinBox {
public:
    // Starts at the upper bound; the maximum length of 3 matches the three digits that kMaxSide
    // needs.
    explicit TSizeSpinEdit(QWidget* parent) : QSpinBox(parent) {
        setRange(kMinSide, kMaxSide);
        setValue(kMaxSide);
        lineEdit()->setMaxLength(3);
        setMinimumWidth(72);
    }

protected:
    // Rejects more than three characters or any non-digit, then replaces the text by its value
    // clamped to the range and puts the cursor at the end: "7" becomes "100", "999" becomes "500"
    // and an empty box becomes "100". The resulting text is always in range, so every input that
    // passes the first checks is Acceptable.
    QValidator::State validate(QString& input, int& pos) const override {
        if (input.size() > 3) return QValidator::Invalid;
        for (QChar c : input)
            if (c < u'0' || c > u'9') return QValidator::Invalid;
        const QString bounded =
            QString::number(std::clamp(input.isEmpty() ? 0 : input.toInt(), minimum(), maximum()));
        if (bounded != input) {
            input = bounded;
            pos = static_cast<int>(input.size());
        }
        return QValidator::Acceptable;
    }
};

// The dimension line beside the picture: a line with end stops, drawn in a grey that reads on
// the light and the dark look alike.
QPixmap RulerPicture(Qt::Orientation orientation, int length) {
    // Draws on a 20-pixel strip (mid is 10): a 1-pixel line along the middle, stops across both
    // ends from 3 to 16, and two 6-pixel arrow strokes at each end. end is length - 1 so that the
    // far stop lies on the last pixel; the transparent fill lets the background show.
    const QSize size = orientation == Qt::Horizontal ? QSize(length, kRulerThickness)
                                                     : QSize(kRulerThickness, length);
    QPixmap picture(size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(QPen(QColor(0x8c, 0x94, 0x9c), 1));
    const int mid = kRulerThickness / 2;
    const int end = length - 1;
    if (orientation == Qt::Horizontal) {
        painter.drawLine(0, mid, end, mid);
        painter.drawLine(0, 3, 0, kRulerThickness - 4);
        painter.drawLine(end, 3, end, kRulerThickness - 4);
        painter.drawLine(0, mid, 6, mid - 4);
        painter.drawLine(0, mid, 6, mid + 4);
        painter.drawLine(end, mid, end - 6, mid - 4);
        painter.drawLine(end, mid, end - 6, mid + 4);
    } else {
        painter.drawLine(mid, 0, mid, end);
        painter.drawLine(3, 0, kRulerThickness - 4, 0);
        painter.drawLine(3, end, kRulerThickness - 4, end);
        painter.drawLine(mid, 0, mid - 4, 6);
        painter.drawLine(mid, 0, mid + 4, 6);
        painter.drawLine(mid, end, mid - 4, end - 6);
        painter.drawLine(mid, end, mid + 4, end - 6);
    }
    return picture;
}

QLabel* MakeSizeLabel(const char* name, const QString& accessibleName, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setAccessibleName(accessibleName);
    // White on black whatever the look: the label sits on the ruler like a dimension figure.
    label->setStyleSheet(QStringLiteral("QLabel { color: white; background-color: black; }"));
    return label;
}

QPushButton* MakeButton(const QString& caption, const char* name, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    // The caption doubles as the accessible name.
    button->setAccessibleName(caption);
    button->setMinimumWidth(110);
    return button;
}

bool WritePng(const QString& path, const QImage& picture) {
    // QSaveFile writes to a temporary file and replaces the target only on commit; returning early
    // without commit discards it, so a failed write leaves an existing file at path as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    QImageWriter writer(&file, "png");
    if (!writer.write(picture)) return false;
    return file.commit();
}

}  // namespace

TFormQR::TFormQR(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("FormQR"));
    setWindowTitle(QStringLiteral("QR код - генерация"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    BuildControls();
    BuildLayout();
    // Needed here because the spinners got their start value before their signals were connected,
    // so no handler has filled the size labels yet.
    ShowSizes();
    m_memo->setFocus();
}

void TFormQR::Execute(QWidget* owner) {
    // On the stack: exec blocks until the dialog closes, and the dialog and its children are
    // destroyed on return.
    TFormQR dialog(owner);
    dialog.exec();
}

void TFormQR::BuildControls() {
    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("Memo"));
    m_memo->setAccessibleName(QStringLiteral("Текст для QR кода"));
    m_memo->setTabChangesFocus(true);  // Tab leaves the memo: keyboard users can go on
    m_memo->setMinimumWidth(260);

    m_spinEditW = new TSizeSpinEdit(this);
    m_spinEditW->setObjectName(QStringLiteral("SpinEditW"));
    m_spinEditW->setAccessibleName(QStringLiteral("Размер по ширине, пикселей"));
    m_spinEditH = new TSizeSpinEdit(this);
    m_spinEditH->setObjectName(QStringLiteral("SpinEditH"));
    m_spinEditH->setAccessibleName(QStringLiteral("Размер по высоте, пикселей"));
    // Each handler copies its value to the other spinner. QSpinBox::setValue emits valueChanged
    // only when the value changes, so the copy back finds the same value and the pair stops after
    // one round.
    connect(m_spinEditW, &QSpinBox::valueChanged, this, &TFormQR::SpinEditWChange);
    connect(m_spinEditH, &QSpinBox::valueChanged, this, &TFormQR::SpinEditHChange);

    m_labelW = MakeSizeLabel("LabelW", QStringLiteral("Ширина QR кода"), this);
    m_labelH = MakeSizeLabel("LabelH", QStringLiteral("Высота QR кода"), this);
    m_imageW = new QLabel(this);
    m_imageW->setObjectName(QStringLiteral("ImageW"));
    m_imageW->setPixmap(RulerPicture(Qt::Horizontal, kPictureBox));
    m_imageW->setAccessibleName(QStringLiteral("Линейка ширины"));
    m_imageH = new QLabel(this);
    m_imageH->setObjectName(QStringLiteral("ImageH"));
    m_imageH->setPixmap(RulerPicture(Qt::Vertical, kPictureBox));
    m_imageH->setAccessibleName(QStringLiteral("Линейка высоты"));

    m_image1 = new QLabel(this);
    m_image1->setObjectName(QStringLiteral("Image1"));
    m_image1->setAccessibleName(QStringLiteral("QR код"));
    m_image1->setFixedSize(kPictureBox, kPictureBox);
    m_image1->setAlignment(Qt::AlignCenter);
    m_image1->setFrameShape(QFrame::StyledPanel);

    m_supportButton = MakeButton(QStringLiteral("Генерировать"), "SupportButton", this);
    m_btnSave = MakeButton(QStringLiteral("Сохранить"), "BtnSave", this);
    // Nothing can be saved until a generation succeeds.
    m_btnSave->setEnabled(false);
    m_closeButton = MakeButton(QStringLiteral("Закрыть"), "CloseButton", this);
    connect(m_supportButton, &QPushButton::clicked, this, &TFormQR::SupportButtonClick);
    connect(m_btnSave, &QPushButton::clicked, this, &TFormQR::BtnSaveClick);
    // Closing rejects the dialog; only a successful save accepts it.
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::reject);

    // Created once and reused, so a later save opens where the previous one left off while this
    // dialog stays open.
    m_saveDialog = new QFileDialog(this, QStringLiteral("Сохранение QR кода"));
    m_saveDialog->setObjectName(QStringLiteral("SaveDialog"));
    m_saveDialog->setAcceptMode(QFileDialog::AcceptSave);
    m_saveDialog->setNameFilter(QStringLiteral("PNG файлы (*.png)"));
    m_saveDialog->setDefaultSuffix(QStringLiteral("png"));
    m_saveDialog->setDirectory(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
}

void TFormQR::BuildLayout() {
    auto* memoLabel = new QLabel(QStringLiteral("Введите текст для QR кода:"), this);
    memoLabel->setBuddy(m_memo);

    auto* sizes = new QGridLayout;
    const auto addSizeRow = [&](int row, const QString& caption, QSpinBox* spin) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(spin);
        sizes->addWidget(label, row, 0);
        sizes->addWidget(spin, row, 1);
        sizes->addWidget(new QLabel(QStringLiteral("px"), this), row, 2);
    };
    addSizeRow(0, QStringLiteral("Размер по ширине:"), m_spinEditW);
    addSizeRow(1, QStringLiteral("Размер по высоте:"), m_spinEditH);
    // The stretch on the empty fourth column keeps caption, spinner and unit packed to the left.
    sizes->setColumnStretch(3, 1);

    auto* left = new QVBoxLayout;
    left->addWidget(memoLabel);
    left->addWidget(m_memo, 1);
    left->addLayout(sizes);

    // The size labels lie on the middle of their rulers.
    auto* picture = new QGridLayout;
    picture->setSpacing(4);
    // Row 0, column 1 puts the width ruler above the preview in row 1, column 1; the height ruler
    // takes row 1, column 0, to its left; cell 0,0 stays empty.
    picture->addWidget(m_imageW, 0, 1);
    picture->addWidget(m_labelW, 0, 1, Qt::AlignCenter);
    picture->addWidget(m_imageH, 1, 0);
    picture->addWidget(m_labelH, 1, 0, Qt::AlignCenter);
    picture->addWidget(m_image1, 1, 1);

    auto* content = new QHBoxLayout;
    content->addLayout(left, 1);
    content->addSpacing(12);
    content->addLayout(picture);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_supportButton);
    buttons->addWidget(m_btnSave);
    buttons->addWidget(m_closeButton);

    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);  // a fixed dialog border
    layout->addLayout(content);
    layout->addSpacing(6);
    layout->addLayout(buttons);

    // Tab goes from the memo to the width spinner because the memo passes Tab on instead of typing
    // it.
    setTabOrder(m_memo, m_spinEditW);
    setTabOrder(m_spinEditW, m_spinEditH);
    setTabOrder(m_spinEditH, m_supportButton);
    setTabOrder(m_supportButton, m_btnSave);
    setTabOrder(m_btnSave, m_closeButton);
}

void TFormQR::SpinEditWChange() {
    m_spinEditH->setValue(m_spinEditW->value());
    ShowSizes();
}

void TFormQR::SpinEditHChange() {
    m_spinEditW->setValue(m_spinEditH->value());
    ShowSizes();
}

void TFormQR::ShowSizes() {
    // Blanks on both sides pad the number inside the label's black background.
    m_labelH->setText(u' ' + QString::number(m_spinEditH->value()) + u' ');
    m_labelW->setText(u' ' + QString::number(m_spinEditW->value()) + u' ');
}

QString TFormQR::MemoText() const {
    QString text = m_memo->toPlainText();
    // QPlainTextEdit separates lines with \n: "a\nb" becomes "a\r\nb".
    text.replace(u'\n', QStringLiteral("\r\n"));
    return text;
}

void TFormQR::SupportButtonClick() {
    // The wait cursor covers the request, which may wait on a remote answer; it is restored before
    // any message box appears.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const TQRStatus status =
        GenerateQRCode(MemoText(), m_spinEditW->value(), m_spinEditH->value(), &m_pngImg, kLevelL);
    QApplication::restoreOverrideCursor();
    if (status == TQRStatus::Ok) {
        m_btnSave->setEnabled(true);
        // The code is scaled into the box's contents rect, keeping its aspect, so any side from
        // 100 to 500 fits the 256-pixel box.
        m_image1->setPixmap(QPixmap::fromImage(m_pngImg.scaled(
            m_image1->contentsRect().size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        return;
    }
    const QString message = QRFailureMessage(status);
    // NoAnswer gives an empty message: nothing is shown, and the preview and save button stay as
    // they were, still offering the last good code.
    if (message.isEmpty()) return;
    QMessageBox box(QMessageBox::Information, QRMessageCaption, message, QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("QRMessage"));
    box.exec();
}

void TFormQR::BtnSaveClick() {
    // If the file dialog is cancelled, nothing is written and this dialog stays open.
    if (m_saveDialog->exec() != QDialog::Accepted) return;
    // value(0) yields an empty string when no file was selected.
    const QString path = m_saveDialog->selectedFiles().value(0);
    if (path.isEmpty()) return;
    if (!WritePng(path, m_pngImg)) {
        QMessageBox box(QMessageBox::Warning, QRMessageCaption,
                        QStringLiteral("Не удалось сохранить файл:\n%1").arg(path), QMessageBox::Ok,
                        this);
        box.setObjectName(QStringLiteral("QRMessage"));
        box.exec();
        return;
    }
    // A successful save closes the dialog as accepted.
    accept();
}
