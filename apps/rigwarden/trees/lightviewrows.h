#pragma once

class QCollator;
class QPixmap;

// What the interface and light rows share: their icons, drawn once, and the
// one numeric collator all rows sort their names with (the same order as one
// collator per row, without 15000 of them).
namespace LightViewRows {

constexpr int InterfaceType = 2002;
constexpr int LightType = 2003;

const QCollator& collator();
const QPixmap& identifiedPixmap();
const QPixmap& unknownPixmap();
const QPixmap& lightPixmap();

} // namespace LightViewRows
