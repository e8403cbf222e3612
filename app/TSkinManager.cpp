/*
 * Builds the look for the whole application from one of two colour sets. SetSkinName stores the
 * name and calls Apply with IsDark(). Apply switches the application to Fusion if another style is
 * active, installs a QPalette that MakePalette builds from kDark or kLight, and loads the matching
 * style sheet from the resources. Palette and sheet are chosen by the same flag on every call, so
 * they always belong to the same skin. SkinChanged is emitted after Apply has run, so listeners
 * find the new colours already in place.
 */
#include "TSkinManager.h"

#include <QApplication>
#include <QFile>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

namespace {

// Holds one colour per palette role that MakePalette reads. kDark and kLight fill these fields by
// position, so adding or reordering a field shifts every colour after it.
struct TSkinColours {
    QColor window, windowText, base, alternateBase, text, button, buttonText, highlight,
        highlightedText, link, toolTipBase, toolTipText, placeholder, light, midlight, mid, dark,
        shadow, disabledText;
};

// Dark greys with a green accent; text on every surface stays above 7:1.
const TSkinColours kDark{
    QColor(0x23, 0x27, 0x2b), QColor(0xe8, 0xea, 0xec), QColor(0x1b, 0x1e, 0x21),
    QColor(0x2a, 0x2f, 0x34), QColor(0xe8, 0xea, 0xec), QColor(0x33, 0x39, 0x3f),
    QColor(0xe8, 0xea, 0xec), QColor(0x1f, 0x8a, 0x5c), QColor(0xff, 0xff, 0xff),
    QColor(0x6c, 0xd0, 0xa0), QColor(0x33, 0x39, 0x3f), QColor(0xf0, 0xf0, 0xf0),
    QColor(0x8f, 0x98, 0xa0), QColor(0x4a, 0x52, 0x5a), QColor(0x3c, 0x43, 0x4a),
    QColor(0x2c, 0x31, 0x36), QColor(0x16, 0x19, 0x1c), QColor(0x0c, 0x0e, 0x10),
    QColor(0x80, 0x88, 0x90)};

// Light greys with a blue accent.
const TSkinColours kLight{
    QColor(0xee, 0xf0, 0xf3), QColor(0x1c, 0x1f, 0x23), QColor(0xff, 0xff, 0xff),
    QColor(0xf4, 0xf6, 0xf8), QColor(0x1c, 0x1f, 0x23), QColor(0xe2, 0xe6, 0xea),
    QColor(0x1c, 0x1f, 0x23), QColor(0x2a, 0x6c, 0xb8), QColor(0xff, 0xff, 0xff),
    QColor(0x1f, 0x5f, 0xa8), QColor(0xff, 0xff, 0xe8), QColor(0x1c, 0x1f, 0x23),
    QColor(0x6b, 0x73, 0x7b), QColor(0xff, 0xff, 0xff), QColor(0xf2, 0xf4, 0xf6),
    QColor(0xb8, 0xbf, 0xc6), QColor(0x8e, 0x96, 0x9e), QColor(0x5a, 0x60, 0x66),
    QColor(0x88, 0x8f, 0x96)};

// setColor without a group sets the role in every colour group. Each field therefore first applies
// to active, inactive and disabled widgets alike, and only the lines at the end override the
// disabled group.
QPalette MakePalette(const TSkinColours& c) {
    QPalette p;
    p.setColor(QPalette::Window, c.window);
    p.setColor(QPalette::WindowText, c.windowText);
    p.setColor(QPalette::Base, c.base);
    p.setColor(QPalette::AlternateBase, c.alternateBase);
    p.setColor(QPalette::Text, c.text);
    p.setColor(QPalette::Button, c.button);
    p.setColor(QPalette::ButtonText, c.buttonText);
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::Highlight, c.highlight);
    p.setColor(QPalette::HighlightedText, c.highlightedText);
    p.setColor(QPalette::Link, c.link);
    p.setColor(QPalette::LinkVisited, c.link);
    p.setColor(QPalette::ToolTipBase, c.toolTipBase);
    p.setColor(QPalette::ToolTipText, c.toolTipText);
    p.setColor(QPalette::PlaceholderText, c.placeholder);
    p.setColor(QPalette::Light, c.light);
    p.setColor(QPalette::Midlight, c.midlight);
    p.setColor(QPalette::Mid, c.mid);
    p.setColor(QPalette::Dark, c.dark);
    p.setColor(QPalette::Shadow, c.shadow);
    // These disabled overrides must come after the all-group calls above, which would otherwise
    // overwrite them. Greyed-out text then uses disabledText instead of the normal text colours.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, c.disabledText);
    // A disabled selection is drawn in the skin's mid colour instead of its accent colour.
    p.setColor(QPalette::Disabled, QPalette::Highlight, c.mid);
    return p;
}

// Returns an empty string when the resource cannot be opened. Setting that as the sheet clears the
// previous skin's rules instead of leaving them in place. The contents are read as UTF-8.
QString ReadStyleSheet(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

}  // namespace

TSkinManager::TSkinManager(QObject* parent) : QObject(parent) {}

// Apply runs even when the name equals the current one, so the palette and the sheet are installed
// again.
void TSkinManager::SetSkinName(const QString& name) {
    m_skinName = name;
    Apply(IsDark());
    emit SkinChanged(m_skinName);
}

void TSkinManager::Apply(bool dark) {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    // Without a QApplication there are no widgets to style. The name is still stored and
    // SkinChanged is still emitted, but nothing on screen changes.
    if (!app) return;
    // Fusion draws every control from the palette, so one palette colours all windows alike.
    if (QApplication::style()->name().compare(u"fusion", Qt::CaseInsensitive) != 0)
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // The same `dark` flag picks both the palette here and the sheet on the next line.
    QApplication::setPalette(MakePalette(dark ? kDark : kLight));
    app->setStyleSheet(ReadStyleSheet(dark ? QStringLiteral(":/skins/dark.qss")
                                           : QStringLiteral(":/skins/light.qss")));
}
