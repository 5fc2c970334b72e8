// Pages and pictures the document tests build for themselves.
#pragma once

#include "document/CardObjects.h"
#include "document/Editor_U.h"

#include <QByteArray>
#include <memory>

// Picture file bytes of a small w x h image in the given format ("png", "jpg", "bmp").
QByteArray makePictureBytes(const char *format, int w = 8, int h = 6);

// A page at 300 dpi holding one object of every kind (and every shape), each with a
// non-default value for every stored property.
std::unique_ptr<TEditor_F> makeFullPage();

// QCOMPAREs every stored property of two objects.
void compareObjects(const CardObject &a, const CardObject &b);
void comparePages(const TEditor_F &a, const TEditor_F &b);
