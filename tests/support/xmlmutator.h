#pragma once

#include <QByteArray>
#include <QDomDocument>
#include <QRandomGenerator>
#include <QStringList>

// Seeded mutations of well-formed XML files for the loaders' fuzz tests.
// Each input takes one to three changes to the document (elements repeated,
// swapped, removed or moved, tags renamed, values replaced with extreme
// numbers or long texts, split by a comment or wrapped as CDATA, or given
// characters a user can paste or a device report: controls, U+FFFE and
// U+FFFF, halves of surrogate pairs, as they stand or as references), then
// sometimes a document type (with or without entities, one of them the
// shape that expands to a billion characters), sometimes damage to its
// bytes (flips, cuts) or another encoding, and sometimes very deep nesting
// behind a byte a strict reader refuses but a lenient one takes. The same
// seed gives the same inputs on every machine.
class XmlMutator
{
public:
    explicit XmlMutator(quint32 seed);

    QByteArray mutate(const QByteArray& wellFormed);
    // What the last mutate did, one word per step, for failure messages.
    QString lastSteps() const { return m_steps.join(QLatin1Char(' ')); }

    // The values a number field is given.
    static const QStringList& extremes();

private:
    void changeDocument(QDomDocument& document);
    QByteArray damageBytes(QByteArray bytes);
    QByteArray nestDeep(QByteArray bytes, const QString& tag);
    QByteArray encode(const QString& text);
    // A character or reference put into a text; references stand in the
    // document as markers until it is written.
    QString oddCharacter();
    QString withReferences(QString text) const;
    QString withDocumentType(const QString& text, const QString& root);
    int below(int bound) { return bound <= 0 ? 0 : int(m_random.bounded(quint32(bound))); }

    QRandomGenerator m_random;
    QStringList m_steps;
};
