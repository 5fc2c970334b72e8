// Pages, tables and photos the output tests build for themselves.
#pragma once

#include "document/CardObjects.h"
#include "document/Editor_U.h"
#include "store/ClientDataSet.h"

#include <QColor>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariantList>

#include <memory>

// A w x h JPEG photo of one colour.
QByteArray photoBytes(const QColor &color, int w = 60, int h = 80);
// Writes photoBytes to path (folders created); returns path.
QString writePhoto(const QString &path, const QColor &color, int w = 60, int h = 80);

// An active table with the given fields and rows (an invalid QVariant is a null value).
ClientDataSet makeTable(const QList<QPair<QString, FieldType>> &fields, const QList<QVariantList> &rows);

// A 300 dpi card of 240 x 150 pixels on a white page: a text object bound to "姓名" at
// (10, 10) reading "设计", a Code 128 bound to "编号" and, at kPhotoRect, an image object bound
// to "照片" holding a grey designed picture, stretched.
inline const QRect kPhotoRect(160, 20, 60, 80);
std::unique_ptr<TEditor_F> makeCardPage(const QString &caption = QStringLiteral("正面"));

// The average colour of the middle of rect in image.
QColor averageColor(const QImage &image, const QRect &rect);
// True when two colours are within tolerance on every channel (JPEG is lossy).
bool nearColor(const QColor &a, const QColor &b, int tolerance = 24);
