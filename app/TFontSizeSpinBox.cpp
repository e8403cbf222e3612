#include "TFontSizeSpinBox.h"

#include <QLineEdit>
#include <algorithm>

namespace {
constexpr int kDigits = 3;
constexpr int kLargestTyped = 999;
}  // namespace

TFontSizeSpinBox::TFontSizeSpinBox(int minimum, int maximum, QWidget* parent)
    : QSpinBox(parent), m_minimum(minimum), m_maximum(maximum) {
    // The spinner itself accepts anything three digits can say; the size range applies to the
    // arrows and when the focus leaves.
    setRange(0, kLargestTyped);
    lineEdit()->setMaxLength(kDigits);
}

int TFontSizeSpinBox::Clamped(int value) const {
    return std::clamp(value, m_minimum, m_maximum);
}

int TFontSizeSpinBox::TypedValue() const {
    return lineEdit()->text().toInt();
}

void TFontSizeSpinBox::stepBy(int steps) {
    setValue(Clamped(value() + steps));
    selectAll();
}

QValidator::State TFontSizeSpinBox::validate(QString& text, int&) const {
    if (text.size() > kDigits) return QValidator::Invalid;
    for (QChar c : text)
        if (!c.isDigit()) return QValidator::Invalid;
    return QValidator::Acceptable;
}

int TFontSizeSpinBox::valueFromText(const QString& text) const {
    // An empty box reads as 0, which leaves the job's size as it was.
    return text.toInt();
}

QAbstractSpinBox::StepEnabled TFontSizeSpinBox::stepEnabled() const {
    StepEnabled enabled = StepNone;
    if (value() < m_maximum) enabled |= StepUpEnabled;
    if (value() > m_minimum) enabled |= StepDownEnabled;
    return enabled;
}

void TFontSizeSpinBox::focusOutEvent(QFocusEvent* event) {
    QSpinBox::focusOutEvent(event);
    const int clamped = Clamped(lineEdit()->text().toInt());
    if (clamped != value() || lineEdit()->text().isEmpty()) {
        setValue(clamped);
        lineEdit()->setText(QString::number(clamped));
    }
}
