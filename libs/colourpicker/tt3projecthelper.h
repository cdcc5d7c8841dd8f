#pragma once

#include <QDomDocument>
#include <QDomElement>
#include <QObject>
#include <QString>
#include <QStringList>

// Reads and writes colour lists in the "TT3" dialect: "ColorLibrary"
// elements ("name", "isUserLibrary") holding "Color" elements ("name",
// "uid", "value", "originatingPreset", "colorId"). Holds no state: a reader
// connects its signals, makes one call and lets it go.
class TT3ProjectHelper : public QObject
{
    Q_OBJECT

public:
    explicit TT3ProjectHelper(QObject* parent = nullptr);

    // Every "ColorLibrary" element of the document, in document order,
    // announced by insertList and its colours by insertColor. The first
    // twelve colours of an unnamed list of a document older than 0.96 go to
    // oldPresets.
    bool loadDocument(const QDomDocument& doc, QString& error, double version, QStringList& oldPresets);

    // A new "ColorLibrary" element of doc (not inserted) with one "Color"
    // per entry of uids; the list element gets no attributes here.
    QDomElement createElement(QDomDocument& doc, bool& ok, const QStringList& uids, const QStringList& names,
                              const QStringList& values, const QStringList& originatingPresets,
                              const QStringList& vendorIDs);

    static const char* const Format; // "TT3"
    // What a "Color" element without "name" or "value" reads as.
    static const char* const MissingValue; // "empty attribute"

signals:
    void insertList(QString name, bool isUserList);
    void insertColor(QString uid, QString name, QString valueString, QString originatingPreset, QString listId,
                     QString vendorID);
};
