/*
 * Keeps the file as a list of lines without their line ends and edits that list in place. Lookups
 * scan for a header, then for "key=" up to the next header, and setValue replaces, inserts or
 * appends a single line. load records why an existing file could not be read, and save writes the
 * list back with the detected line end, or refuses after a failed read.
 */
#include "data/IniFile.h"

#include "data/Errors.h"

#include <QFile>
#include <QSaveFile>

namespace {
QByteArray sectionName(const QByteArray &line)
{
    const QByteArray t = line.trimmed();
    if (t.size() >= 2 && t.startsWith('[') && t.endsWith(']'))
        return t.mid(1, t.size() - 2).trimmed();
    return {};
}

bool isSectionLine(const QByteArray &line)
{
    const QByteArray t = line.trimmed();
    return t.size() >= 2 && t.startsWith('[') && t.endsWith(']');
}

bool sameName(const QByteArray &a, const QByteArray &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }
} // namespace

TIniFile::TIniFile(const QString &path) : m_path(path) { load(); }

void TIniFile::load()
{
    m_lines.clear();
    m_unreadable.clear();
    QFile f(m_path);
    if (!f.exists())
        return;
    if (!f.open(QIODevice::ReadOnly)) {
        m_unreadable = f.errorString();
        return;
    }
    // A configuration file is small; a huge one is not ours, and writing back
    // only the part read would lose the rest.
    if (f.size() > kMaxSize) {
        m_unreadable = QStringLiteral("文件超过 %1 MB").arg(kMaxSize >> 20);
        return;
    }
    const QByteArray data = f.readAll();
    if (data.isEmpty())
        return;
    // Any CRLF in the file, or no line feed at all, keeps CRLF; only a file with bare LF ends is
    // written back with LF.
    m_eol = data.contains("\r\n") || !data.contains('\n') ? QByteArray("\r\n") : QByteArray("\n");
    qsizetype start = 0;
    // A final line end adds no empty line: "a=1\nb=2\n" gives two lines. save writes a line end
    // after every line, so a file without a final one gains it.
    while (start < data.size()) {
        qsizetype end = data.indexOf('\n', start);
        if (end < 0)
            end = data.size();
        QByteArray line = data.mid(start, end - start);
        if (line.endsWith('\r'))
            line.chop(1);
        m_lines << line;
        start = end + 1;
    }
}

void TIniFile::save() const
{
    // A file that could not be read whole is never replaced by what was read.
    if (!m_unreadable.isEmpty())
        throw EError(QStringLiteral("无法写入配置文件 %1: 读取时失败(%2).").arg(m_path, m_unreadable));
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly))
        throw EError(QStringLiteral("无法写入配置文件 %1: %2").arg(m_path, f.errorString()));
    // Owner-only permissions are set on the temporary file before commit and again on the path
    // after it.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    for (const QByteArray &line : m_lines) {
        f.write(line);
        f.write(m_eol);
    }
    if (!f.commit())
        throw EError(QStringLiteral("无法写入配置文件 %1: %2").arg(m_path, f.errorString()));
    QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

int TIniFile::findSection(const QByteArray &section) const
{
    for (int i = 0; i < m_lines.size(); ++i) {
        // The first header with that name wins; later sections of the same name are never read or
        // written.
        if (isSectionLine(m_lines.at(i)) && sameName(sectionName(m_lines.at(i)), section))
            return i;
    }
    return -1;
}

int TIniFile::sectionEnd(int sectionLine) const
{
    int i = sectionLine + 1;
    // Returns the index of the next header, or the line count when the section runs to the end of
    // the file.
    while (i < m_lines.size() && !isSectionLine(m_lines.at(i)))
        ++i;
    return i;
}

int TIniFile::findKey(int sectionLine, const QByteArray &key) const
{
    if (sectionLine < 0)
        return -1;
    const int end = sectionEnd(sectionLine);
    for (int i = sectionLine + 1; i < end; ++i) {
        const QByteArray &line = m_lines.at(i);
        const qsizetype eq = line.indexOf('=');
        // eq > 0 skips lines without "=" and lines that start with it. The key part is trimmed, so
        // " Name = x" matches "name".
        if (eq > 0 && sameName(line.left(eq).trimmed(), key))
            return i;
    }
    return -1;
}

bool TIniFile::hasKey(const QByteArray &section, const QByteArray &key) const
{
    return findKey(findSection(section), key) >= 0;
}

QByteArray TIniFile::value(const QByteArray &section, const QByteArray &key, const QByteArray &def) const
{
    const int i = findKey(findSection(section), key);
    if (i < 0)
        return def;
    const QByteArray &line = m_lines.at(i);
    // Everything after the first "=" is returned untrimmed: "k = v" yields " v".
    return line.mid(line.indexOf('=') + 1);
}

void TIniFile::setValue(const QByteArray &section, const QByteArray &key, const QByteArray &value)
{
    if (value.contains('\n') || value.contains('\r'))
        throw EError(QStringLiteral("配置值不能包含换行: %1").arg(QString::fromLatin1(key)));
    const QByteArray line = key + '=' + value;
    int s = findSection(section);
    if (s < 0) {
        // A new section is appended after one blank separator line, unless the list is empty or
        // already ends with a blank line.
        if (!m_lines.isEmpty() && !m_lines.last().trimmed().isEmpty())
            m_lines << QByteArray();
        m_lines << ('[' + section + ']') << line;
        return;
    }
    const int k = findKey(s, key);
    if (k >= 0) {
        // The whole line is rewritten, so the key's spelling and any spacing around "=" become the
        // caller's.
        m_lines[k] = line;
        return;
    }
    // After the section's last non-blank line.
    int at = sectionEnd(s);
    // Example: with the lines "[A]", "x=1", "", "[B]", key y is inserted at index 2, so the blank
    // line stays before "[B]".
    while (at - 1 > s && m_lines.at(at - 1).trimmed().isEmpty())
        --at;
    m_lines.insert(at, line);
}

QString TIniFile::readString(const char *section, const char *key, const QString &def) const
{
    // hasKey is checked first because value() gives an empty string both for a missing key and for
    // an empty value.
    if (!hasKey(section, key))
        return def;
    return QString::fromUtf8(value(section, key));
}

int TIniFile::readInteger(const char *section, const char *key, int def) const
{
    bool ok = false;
    const int v = value(section, key).trimmed().toInt(&ok);
    return ok ? v : def;
}

bool TIniFile::readBool(const char *section, const char *key, bool def) const
{
    bool ok = false;
    // Any integer other than 0 reads as true; text such as "true" is not an integer and gives def.
    const int v = value(section, key).trimmed().toInt(&ok);
    return ok ? v != 0 : def;
}

void TIniFile::writeString(const char *section, const char *key, const QString &value)
{
    setValue(section, key, value.toUtf8());
}

void TIniFile::writeInteger(const char *section, const char *key, int value)
{
    setValue(section, key, QByteArray::number(value));
}

void TIniFile::writeBool(const char *section, const char *key, bool value)
{
    setValue(section, key, value ? "1" : "0");
}
