#pragma once

#include <QSpinBox>

// The font size spinner: digits only, at most three. A typed value is used as it is (0 for an
// empty box) and brought into the size range only when the box loses the focus; the arrows and
// the wheel stay within the range.
class TFontSizeSpinBox : public QSpinBox {
    Q_OBJECT

public:
    TFontSizeSpinBox(int minimum, int maximum, QWidget* parent = nullptr);

    // The number as typed: 0 for an empty box, possibly outside the size range.
    int TypedValue() const;

    void stepBy(int steps) override;

protected:
    QValidator::State validate(QString& text, int& pos) const override;
    int valueFromText(const QString& text) const override;
    StepEnabled stepEnabled() const override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int Clamped(int value) const;

    int m_minimum;
    int m_maximum;
};
