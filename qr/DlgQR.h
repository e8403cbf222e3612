#pragma once

// The QR code maker: a text in, a square QR code picture out, saved as a PNG file that the user
// can then choose as the watermark picture.

#include <QDialog>
#include <QImage>

class QFileDialog;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

class TFormQR : public QDialog {
    Q_OBJECT

public:
    explicit TFormQR(QWidget* owner = nullptr);

    // The main window's command: creates the dialog, shows it modally and frees it; nothing is
    // read back.
    static void Execute(QWidget* owner);

    QPlainTextEdit* Memo() const { return m_memo; }
    QSpinBox* SpinEditW() const { return m_spinEditW; }
    QSpinBox* SpinEditH() const { return m_spinEditH; }
    QLabel* LabelW() const { return m_labelW; }
    QLabel* LabelH() const { return m_labelH; }
    QLabel* Image1() const { return m_image1; }
    QPushButton* SupportButton() const { return m_supportButton; }
    QPushButton* BtnSave() const { return m_btnSave; }
    QPushButton* CloseButton() const { return m_closeButton; }
    QFileDialog* SaveDialog() const { return m_saveDialog; }
    // The last code generated successfully: what "Сохранить" writes.
    const QImage& PNGImg() const { return m_pngImg; }

public slots:
    void SpinEditWChange();
    void SpinEditHChange();
    void SupportButtonClick();
    void BtnSaveClick();

private:
    void BuildControls();
    void BuildLayout();
    void ShowSizes();
    // The memo's text as the request takes it: lines joined by CR LF, no break at the end.
    QString MemoText() const;

    QPlainTextEdit* m_memo = nullptr;
    QSpinBox* m_spinEditW = nullptr;
    QSpinBox* m_spinEditH = nullptr;
    QLabel* m_labelW = nullptr;
    QLabel* m_labelH = nullptr;
    QLabel* m_imageW = nullptr;
    QLabel* m_imageH = nullptr;
    QLabel* m_image1 = nullptr;
    QPushButton* m_supportButton = nullptr;
    QPushButton* m_btnSave = nullptr;
    QPushButton* m_closeButton = nullptr;
    QFileDialog* m_saveDialog = nullptr;
    QImage m_pngImg;
};
