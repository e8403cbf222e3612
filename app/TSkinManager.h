#pragma once

// The two looks of the program, named as the settings store keeps them. Both are Qt's Fusion
// style with a palette and a style sheet of their own, applied to the whole application so
// that every window and dialog follows the main window.

#include <QObject>
#include <QString>

class QApplication;

namespace SkinNames {
inline const QString Dark = QStringLiteral("Android OS (internal)");
inline const QString Light = QStringLiteral("Calcium (internal)");
}  // namespace SkinNames

class TSkinManager : public QObject {
    Q_OBJECT
public:
    explicit TSkinManager(QObject* parent = nullptr);

    // The skin in use; the dark one until another is applied.
    QString SkinName() const { return m_skinName; }
    // Applies the dark skin for SkinNames::Dark and the light one for any other name; the
    // name is kept as given, so it is what the store gets back on close.
    void SetSkinName(const QString& name);
    bool IsDark() const { return m_skinName == SkinNames::Dark; }

signals:
    void SkinChanged(const QString& name);

private:
    void Apply(bool dark);

    QString m_skinName = SkinNames::Dark;
};
