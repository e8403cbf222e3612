#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <algorithm>

#include "TPictureCodec.h"

// The bytes of a picture for the readers: a file mapped read-only (no copy, so a large JPEG
// costs no more than its decode) or a caller's buffer, shared without a copy.
class TPictureBytes {
public:
    TPictureBytes() = default;
    ~TPictureBytes() {
        if (m_mapped) m_file.unmap(m_mapped);
    }
    TPictureBytes(const TPictureBytes&) = delete;
    TPictureBytes& operator=(const TPictureBytes&) = delete;

    // An empty file maps to an empty view.
    bool MapFile(const QString& path, QString& error) {
        m_file.setFileName(path);
        if (!m_file.open(QIODevice::ReadOnly)) {
            error = m_file.errorString();
            return false;
        }
        if (m_file.size() == 0) return true;
        m_mapped = m_file.map(0, m_file.size());
        if (!m_mapped) {
            error = m_file.errorString();
            return false;
        }
        m_view = {m_mapped, std::size_t(m_file.size())};
        return true;
    }

    void Share(const QByteArray& bytes) {
        m_bytes = bytes;
        m_view = {reinterpret_cast<const std::uint8_t*>(m_bytes.constData()),
                  std::size_t(m_bytes.size())};
    }

    TByteView View() const { return m_view; }
    // What a reader sees to recognise its format.
    TByteView Head() const { return {m_view.Data, std::min<std::size_t>(m_view.Size, 4096)}; }

private:
    QFile m_file;
    std::uint8_t* m_mapped = nullptr;
    QByteArray m_bytes;
    TByteView m_view;
};
