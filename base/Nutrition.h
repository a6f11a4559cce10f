#pragma once
// The nutrition rules of the standard food composition and the reports that
// read it, kept once here, in the core library every folder links (the
// schema's view of the composition builds its SQL from the same rule):
//
// - what a planned amount supplies of a value given per 100 g (the `g当…`
//   columns of 食品群別食料構成): grams × value / 100;
// - the fat energy ratio: the share of the energy that fat supplies, at
//   9 kcal per gram of fat, in percent; and the fat of a given ratio;
// - the grain energy ratio and the animal protein ratio, in percent: the
//   share of the energy that grains supply, of the protein that animal
//   foods supply.
//
// The nutrients of an ingredient line are another rule (nutrientPerHead in
// rules/PrintRules.h, × 0.01): the two are not the same floating-point
// arithmetic, so each keeps its own and neither sheet's figures move.

#include <QString>

namespace nutrition {

// The energy of one gram of fat, in kcal.
inline constexpr double kFatKcalPerGram = 9.0;

// What grams of a food group supply of a value given per 100 g.
inline double perHundredGrams(double grams, double per100g)
{
    return grams * per100g / 100.0;
}

// The same rule as SQL over two column expressions, e.g.
// perHundredGramsSql("c.\"使用量\"", "c.\"g当熱量\"") gives
// c."使用量" * c."g当熱量" / 100.0.
inline QString perHundredGramsSql(const QString &grams, const QString &per100g)
{
    return grams + QStringLiteral(" * ") + per100g + QStringLiteral(" / 100.0");
}

// The fat energy ratio in percent: fat (g) × 9 / energy (kcal) × 100. The
// caller checks that the energy is not 0.
inline double fatEnergyRatio(double fatGrams, double energyKcal)
{
    return fatGrams * kFatKcalPerGram / energyKcal * 100.0;
}

// The fat (g) that supplies ratio percent of the energy: ratio × energy /
// 100 / 9.
inline double fatOfEnergyRatio(double ratioPercent, double energyKcal)
{
    return ratioPercent * energyKcal / 100.0 / kFatKcalPerGram;
}

// The grain energy ratio in percent: grain energy / energy × 100, both in
// kcal over the same days and heads. The caller checks that the energy is
// not 0.
inline double grainEnergyRatio(double grainKcal, double energyKcal)
{
    return grainKcal / energyKcal * 100.0;
}

// The animal protein ratio in percent: animal protein / all protein × 100
// (the protein of animal and of plant foods together). The caller checks
// that the protein is not 0.
inline double animalProteinRatio(double animalGrams, double proteinGrams)
{
    return animalGrams / proteinGrams * 100.0;
}

} // namespace nutrition
