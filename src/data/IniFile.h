#pragma once
// An INI file read and written byte for byte: values are taken exactly as
// they stand after the first "=" (no trimming, no quoting, no escapes), so
// scrambled secrets survive whatever bytes they hold.  Lines this program
// does not know (other sections, other keys, comments) are kept as they are.
// Section and key names compare without regard to case.

#include <QByteArray>
#include <QList>
#include <QString>

class TIniFile {
public:
    explicit TIniFile(const QString &path);

    const QString &path() const { return m_path; }
    // Reads the file; a missing or unreadable file reads as empty.  A file
    // that exists but cannot be read whole (no permission, over kMaxSize)
    // is never overwritten: save() then refuses with the reason.
    void load();
    static constexpr qint64 kMaxSize = qint64(16) << 20;
    // Writes the file atomically, readable by its owner only.  Throws EError.
    void save() const;

    bool hasKey(const QByteArray &section, const QByteArray &key) const;
    QByteArray value(const QByteArray &section, const QByteArray &key, const QByteArray &def = {}) const;
    // A value may not contain a line break (EError).
    void setValue(const QByteArray &section, const QByteArray &key, const QByteArray &value);

    QString readString(const char *section, const char *key, const QString &def = {}) const;
    int readInteger(const char *section, const char *key, int def) const;
    bool readBool(const char *section, const char *key, bool def) const;
    void writeString(const char *section, const char *key, const QString &value);
    void writeInteger(const char *section, const char *key, int value);
    void writeBool(const char *section, const char *key, bool value);

private:
    int findSection(const QByteArray &section) const;     // line index of the header, -1
    int findKey(int sectionLine, const QByteArray &key) const;
    int sectionEnd(int sectionLine) const;

    QString m_path;
    QList<QByteArray> m_lines;     // without their line ends
    QByteArray m_eol = "\r\n";
    QString m_unreadable;          // why the existing file was not read
};
