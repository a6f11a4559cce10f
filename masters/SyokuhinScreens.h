#pragma once
// Registers the food detail editor and the move dialog by class name:
//   openScreen("FormSyokuhin", {食品ID})                    - modal, returns when closed
//   openScreen("FormSyokuhinListMove", {codes, "G"+群コード}) - modal; codes as
//       QVariant::fromValue(QList<qint32>) or a QVariantList of numbers
//   openScreen("Rep_Syokuhin")                               - the rows of the open food list
//   openScreen("Rep_Syokuhin2", {群コード, sort})              - one group's register data
// Callers in this library may call the static SetParameter entries directly,
// which also give the result.
void registerSyokuhinScreens();
