// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

// The frequency texts that both editions, the window and the web page, are
// tested with, and what "Calculer" writes for each: one table,
// frequencytexts.json, for every test that needs a calculation's values.
struct FrequencyTexts
{
    QString why; // the row's name: "144", "144, point"...
    QString text; // as typed in the frequency box
    QLocale locale;
    QStringList texts; // the twelve fields, EL1 to Longueur
};

inline const QList<FrequencyTexts> &frequencyTexts()
{
    static const QList<FrequencyTexts> rows = [] {
        QFile file(QStringLiteral(VESK_FREQUENCY_TEXTS));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("%s: %s", VESK_FREQUENCY_TEXTS, qPrintable(file.errorString()));
        QList<FrequencyTexts> all;
        for (const QJsonValue &row : QJsonDocument::fromJson(file.readAll())[u"rows"].toArray()) {
            QStringList texts;
            for (const QJsonValue &text : row[u"texts"].toArray())
                texts << text.toString();
            all.append({row[u"why"].toString(), row[u"text"].toString(), QLocale(row[u"language"].toString()),
                        texts});
        }
        if (all.isEmpty())
            qFatal("%s holds no rows", VESK_FREQUENCY_TEXTS);
        return all;
    }();
    return rows;
}

// The row of that name.
inline const FrequencyTexts &frequencyTexts(QStringView why)
{
    for (const FrequencyTexts &row : frequencyTexts()) {
        if (row.why == why)
            return row;
    }
    qFatal("no row \"%s\" in %s", qPrintable(why.toString()), VESK_FREQUENCY_TEXTS);
}
