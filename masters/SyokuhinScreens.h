#pragma once
// Registers the food detail editor and the move dialog by class name:
//   openScreen("FormSyokuhin", {食品ID})                    - modal, returns when closed
//   openScreen("FormSyokuhinListMove", {codes, "G"+群コード}) - modal; codes as
//       QVariant::fromValue(QList<qint32>) or a QVariantList of numbers
// Callers in this library may call the static SetParameter entries directly,
// which also give the result.
void registerSyokuhinScreens();
