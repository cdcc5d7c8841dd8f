/*
 * Holds the compiled-in channel names and X, Y, Z values as constant tables, and maps each profile
 * id to one entry of a 46-slot array whose position is the id less one. Each entry pairs two value
 * sets, one per gamut slot, with a name list; several ids share one value set or name list by
 * pointing at the same constant. Ids outside 1..46 fall back to a separate generic RGB entry.
 * Everything is constant data with static lifetime, so the returned references stay valid for the
 * whole run.
 */
#include "builtintristimulus.h"

#include <QtGlobal>

namespace {

using Values = BuiltInTristimulus::Values;
using Names = BuiltInTristimulus::Names;

// Each name list's count equals the names written after it; the unused slots of the five are null
// pointers by aggregate initialisation.
const Names rgbNames = {3, {QT_TR_NOOP("Red"), QT_TR_NOOP("Green"), QT_TR_NOOP("Blue")}};
// Used by ids 1 and 24, whose value sets have five entries, one per name.
const Names rgbawNames = {5, {QT_TR_NOOP("Red"), QT_TR_NOOP("Green"), QT_TR_NOOP("Blue"),
                              QT_TR_NOOP("Amber"), QT_TR_NOOP("White")}};
// Used only by id 2.
const Names rgbmwNames = {5, {QT_TR_NOOP("Red"), QT_TR_NOOP("Green"), QT_TR_NOOP("Blue"),
                              QT_TR_NOOP("Mint"), QT_TR_NOOP("White")}};
const Names rgbwNames = {4, {QT_TR_NOOP("Red"), QT_TR_NOOP("Green"), QT_TR_NOOP("Blue"),
                             QT_TR_NOOP("White")}};
// Used by ids 5, 8, 11, 14, 18, 21, 23, 31, 35, 41 and 44.
const Names rgbaNames = {4, {QT_TR_NOOP("Red"), QT_TR_NOOP("Green"), QT_TR_NOOP("Blue"),
                             QT_TR_NOOP("Amber")}};
// Shared by ids 13, 16, 20, 34, 37, 43, 45 and 46; it differs from rgbaNames in its first and
// fourth names.
const Names spNames = {4, {QT_TR_NOOP("Red-Orange"), QT_TR_NOOP("Green"), QT_TR_NOOP("Blue"),
                           QT_TR_NOOP("BSY")}};
// Used only by id 33.
const Names sp33Names = {4, {QT_TR_NOOP("Red-Orange"), QT_TR_NOOP("Green"), QT_TR_NOOP("Deep-Blue"),
                             QT_TR_NOOP("Lime")}};
// Used only by id 40, whose four value entries it labels.
const Names t4Names = {4, {QT_TR_NOOP("2200K"), QT_TR_NOOP("3000K"), QT_TR_NOOP("4000K"),
                           QT_TR_NOOP("6500K")}};
// Ids 4, 28 and 30 name one channel over the three-entry white triple.
const Names w1Names = {1, {QT_TR_NOOP("White")}};
// Id 26 names all three entries of the white triple.
const Names w3Names = {3, {QT_TR_NOOP("Warm"), QT_TR_NOOP("Neutral"), QT_TR_NOOP("Cool")}};
// Used only by id 27.
const Names w2Names = {2, {QT_TR_NOOP("Warm"), QT_TR_NOOP("Cool")}};
// Id 29: the same two names as w2Names in the opposite order, over the same white triple values.
const Names w2rNames = {2, {QT_TR_NOOP("Cool"), QT_TR_NOOP("Warm")}};

// sRGB primaries with luminances 0.2126, 0.7153, 0.0721; X and Z to seven
// decimals.
const Values genericRgb = {3, {0.4123152, 0.35765, 0.18025}, {0.2126, 0.7153, 0.0721},
                           {0.0193273, 0.1192167, 0.9493167}};

// A warm, a neutral and a cool white, in this order.
const Values whiteTriple = {3, {3582, 3743, 4277}, {3209, 3722, 4496}, {1034, 2338, 4922}};

// Values of their own (those of id 12, and the zero native fourth channel of
// id 15, are fixed; the rest are nominal). Ids that share values point at one
// set.
const Values p1_0 = {5, {4997, 1827, 2686, 4572, 5294}, {2222, 6201, 986, 3344, 5201}, {69, 705, 15073, 46, 3312}};
// Native slot of ids 1 and 24, whose calibrated slot is p1_0; like it, five entries.
const Values p1_1 = {5, {1607, 533, 828, 1545, 1538}, {727, 1872, 348, 1154, 1525}, {14, 245, 4584, 23, 1006}};
// Fills both slots of id 2, so its calibrated and native values are the same.
const Values p2_0 = {5, {5000, 1708, 2660, 3231, 5038}, {2221, 5684, 963, 5020, 5028}, {1, 722, 15017, 1299, 3257}};
// Calibrated slot of ids 3, 6 and 25.
const Values p3_0 = {4, {4989, 1753, 2680, 5350}, {2223, 6118, 1025, 5419}, {4, 775, 15308, 3325}};
// Native slot of ids 3, 6 and 25.
const Values p3_1 = {4, {1715, 615, 772, 1802}, {772, 2105, 300, 1757}, {1, 259, 4681, 1137}};
// Calibrated slot of ids 5 and 23, with p5_1 as their native slot.
const Values p5_0 = {4, {5042, 1771, 2026, 4579}, {2239, 6304, 913, 3349}, {63, 793, 12118, 45}};
const Values p5_1 = {4, {1550, 607, 865, 1432}, {678, 2054, 342, 1042}, {20, 267, 5111, 23}};
// Only three entries: x, y and z elements past the count are 0.0 by aggregate initialisation.
const Values p7_0 = {3, {5193, 1573, 2855}, {2281, 5497, 1085}, {2, 699, 16009}};
const Values p8_0 = {4, {4659, 1726, 2866, 4093}, {2022, 5899, 1076, 3060}, {22, 676, 16443, 61}};
const Values p9_0 = {4, {4829, 1559, 2904, 4922}, {2124, 5494, 1055, 4905}, {23, 752, 16742, 2938}};
// Id 10, three entries to match rgbNames, with p10_1 as native.
const Values p10_0 = {3, {5010, 1857, 2250}, {2209, 6525, 930}, {1, 948, 12725}};
const Values p10_1 = {3, {1467, 585, 771}, {664, 2003, 320}, {7, 238, 4373}};
const Values p11_0 = {4, {5168, 1571, 2759, 4193}, {2299, 5551, 1042, 3075}, {1, 690, 16033, 18}};
const Values p11_1 = {4, {1656, 531, 835, 1349}, {736, 1835, 347, 989}, {1, 234, 4786, 27}};
const Values p12_0 = {4, {4706, 2359, 1493, 3979}, {2155, 5847, 1000, 4000}, {289, 1602, 7910, 2164}};
const Values p12_1 = {4, {1824, 364, 1007, 1486}, {808, 1214, 365, 1478}, {0, 108, 5928, 797}};
const Values p13_0 = {4, {4976, 1733, 2419, 4290}, {2422, 6060, 923, 5336}, {23, 772, 13651, 1322}};
const Values p13_1 = {4, {1778, 608, 921, 1339}, {869, 2116, 355, 1651}, {21, 263, 5159, 471}};
const Values p14_0 = {4, {4852, 1692, 2568, 4051}, {2204, 5627, 959, 2987}, {36, 711, 14164, 117}};
const Values p14_1 = {4, {1750, 599, 818, 1516}, {770, 2029, 354, 1130}, {29, 257, 4849, 1}};
const Values p15_0 = {4, {4690, 1688, 2657, 4465}, {2092, 5671, 1078, 4552}, {30, 685, 14648, 2839}};
const Values p15_1 = {4, {1661, 558, 781, 0}, {725, 1865, 314, 0}, {20, 237, 4511, 0}};
const Values p16_0 = {4, {5601, 1641, 2943, 4667}, {2801, 5527, 1038, 5718}, {1, 684, 16633, 1425}};
const Values p16_1 = {4, {1930, 584, 950, 1463}, {942, 2000, 355, 1774}, {10, 246, 5227, 477}};
const Values p17_0 = {3, {4789, 1691, 2605}, {2131, 5823, 935}, {9, 720, 15020}};
const Values p17_1 = {3, {1634, 598, 918}, {709, 2061, 322}, {10, 270, 5134}};
const Values p18_0 = {4, {4810, 1604, 2984, 4125}, {2115, 5514, 1061, 3037}, {66, 731, 17310, 1}};
const Values p18_1 = {4, {1538, 584, 833, 1372}, {688, 1979, 340, 997}, {6, 259, 4754, 22}};
const Values p19_0 = {4, {4588, 1886, 2472, 4815}, {2047, 6405, 1029, 4838}, {61, 844, 14600, 3146}};
const Values p19_1 = {4, {1754, 564, 755, 1562}, {786, 1943, 318, 1571}, {5, 270, 4475, 1004}};
const Values p20_0 = {4, {5828, 1676, 2725, 4397}, {2851, 5817, 968, 5454}, {1, 716, 15176, 1513}};
const Values p20_1 = {4, {1927, 595, 766, 1492}, {944, 1994, 342, 1864}, {1, 262, 4511, 464}};
const Values p21_0 = {4, {4927, 1837, 2616, 4054}, {2170, 6261, 1061, 2982}, {79, 823, 15766, 5}};
const Values p22_0 = {4, {5052, 1715, 2271, 5050}, {2268, 6027, 991, 5112}, {38, 798, 13068, 3218}};
const Values p31_0 = {4, {5036, 1620, 2348, 4674}, {2225, 5420, 903, 3426}, {3, 665, 13126, 45}};
const Values p31_1 = {4, {1556, 568, 775, 1465}, {685, 2006, 326, 1096}, {31, 277, 4323, 17}};
const Values p32_0 = {4, {4876, 1781, 2674, 5506}, {2135, 6183, 1017, 5445}, {67, 831, 14964, 3621}};
const Values p32_1 = {4, {1552, 599, 1010, 1811}, {702, 2101, 355, 1785}, {13, 278, 5879, 1131}};
// Id 33, with p33_1; the only value sets labelled by sp33Names.
const Values p33_0 = {4, {4889, 1842, 2850, 4625}, {2420, 6522, 640, 6187}, {58, 823, 15133, 507}};
const Values p33_1 = {4, {1638, 631, 1240, 1521}, {792, 2150, 235, 2039}, {16, 258, 6749, 161}};
const Values p34_0 = {4, {5195, 1849, 2315, 4267}, {2606, 6341, 921, 5223}, {6, 747, 13699, 1255}};
const Values p35_0 = {4, {5131, 1797, 2323, 4174}, {2306, 6176, 933, 3065}, {47, 758, 12991, 8}};
const Values p35_1 = {4, {1641, 649, 891, 1561}, {736, 2169, 353, 1140}, {16, 267, 5044, 13}};
const Values p36_0 = {4, {4572, 1861, 2480, 4699}, {2005, 6510, 958, 4675}, {101, 819, 14294, 2982}};
const Values p36_1 = {4, {1508, 626, 916, 1751}, {669, 2171, 322, 1703}, {1, 289, 5146, 1109}};
const Values p37_0 = {4, {5702, 1736, 2657, 4515}, {2771, 5907, 1064, 5562}, {54, 695, 14485, 1450}};
const Values p37_1 = {4, {1941, 566, 748, 1577}, {944, 1966, 302, 1920}, {5, 278, 4397, 499}};
// Id 40's four entries, one per t4Names name, used in both slots.
const Values p40_0 = {4, {5077, 4973, 4948, 4939}, {4200, 4600, 4900, 5100}, {839, 1810, 3156, 5716}};
// Shared by ids 41 and 44 in both slots.
const Values p41_0 = {4, {4651, 1809, 2357, 4610}, {2072, 6128, 1014, 3424}, {12, 741, 13472, 93}};
const Values p42_0 = {4, {4564, 1886, 2887, 4993}, {2036, 6543, 1067, 4992}, {1, 862, 16546, 3128}};
// Shared by ids 43, 45 and 46 in both slots.
const Values p43_0 = {4, {5617, 1829, 2935, 4826}, {2813, 6312, 1018, 5960}, {9, 871, 16776, 1695}};

// The fallback of forProfile: genericRgb in both slots with the three RGB names; its Y values sum
// to 1.0 (0.2126 + 0.7153 + 0.0721). Ids 38 and 39 hold an equal entry in the array, but as a
// different object.
const BuiltInTristimulus genericTable = {{&genericRgb, &genericRgb}, &rgbNames};

// Ids 1..46 in order.
const BuiltInTristimulus tables[] = {
    {{&p1_0, &p1_1}, &rgbawNames},  // 1
    {{&p2_0, &p2_0}, &rgbmwNames},  // 2
    {{&p3_0, &p3_1}, &rgbwNames},  // 3
    {{&whiteTriple, &whiteTriple}, &w1Names},  // 4
    {{&p5_0, &p5_1}, &rgbaNames},  // 5
    {{&p3_0, &p3_1}, &rgbwNames},  // 6
    {{&p7_0, &p7_0}, &rgbNames},  // 7
    {{&p8_0, &p8_0}, &rgbaNames},  // 8
    {{&p9_0, &p9_0}, &rgbwNames},  // 9
    {{&p10_0, &p10_1}, &rgbNames},  // 10
    {{&p11_0, &p11_1}, &rgbaNames},  // 11
    {{&p12_0, &p12_1}, &rgbwNames},  // 12
    {{&p13_0, &p13_1}, &spNames},  // 13
    {{&p14_0, &p14_1}, &rgbaNames},  // 14
    {{&p15_0, &p15_1}, &rgbwNames},  // 15
    {{&p16_0, &p16_1}, &spNames},  // 16
    {{&p17_0, &p17_1}, &rgbNames},  // 17
    {{&p18_0, &p18_1}, &rgbaNames},  // 18
    {{&p19_0, &p19_1}, &rgbwNames},  // 19
    {{&p20_0, &p20_1}, &spNames},  // 20
    {{&p21_0, &p21_0}, &rgbaNames},  // 21
    {{&p22_0, &p22_0}, &rgbwNames},  // 22
    {{&p5_0, &p5_1}, &rgbaNames},  // 23
    {{&p1_0, &p1_1}, &rgbawNames},  // 24
    {{&p3_0, &p3_1}, &rgbwNames},  // 25
    {{&whiteTriple, &whiteTriple}, &w3Names},  // 26
    {{&whiteTriple, &whiteTriple}, &w2Names},  // 27
    {{&whiteTriple, &whiteTriple}, &w1Names},  // 28
    {{&whiteTriple, &whiteTriple}, &w2rNames},  // 29
    {{&whiteTriple, &whiteTriple}, &w1Names},  // 30
    {{&p31_0, &p31_1}, &rgbaNames},  // 31
    {{&p32_0, &p32_1}, &rgbwNames},  // 32
    {{&p33_0, &p33_1}, &sp33Names},  // 33
    {{&p34_0, &p34_0}, &spNames},  // 34
    {{&p35_0, &p35_1}, &rgbaNames},  // 35
    {{&p36_0, &p36_1}, &rgbwNames},  // 36
    {{&p37_0, &p37_1}, &spNames},  // 37
    {{&genericRgb, &genericRgb}, &rgbNames},  // 38: no values of its own
    {{&genericRgb, &genericRgb}, &rgbNames},  // 39: no values of its own
    {{&p40_0, &p40_0}, &t4Names},  // 40
    {{&p41_0, &p41_0}, &rgbaNames},  // 41
    {{&p42_0, &p42_0}, &rgbwNames},  // 42
    {{&p43_0, &p43_0}, &spNames},  // 43
    {{&p41_0, &p41_0}, &rgbaNames},  // 44
    {{&p43_0, &p43_0}, &spNames},  // 45
    {{&p43_0, &p43_0}, &spNames},  // 46
};
// Adding or removing an entry fails the build here, which keeps forProfile's id - 1 index in step
// with the array.
static_assert(sizeof(tables) / sizeof(tables[0]) == 46, "one entry per id 1..46");

} // namespace

// Returns a reference into static constant storage, so callers may keep it.
const BuiltInTristimulus& BuiltInTristimulus::forProfile(int profileId)
{
    // Id 0, negative ids and ids above 46 all land here, so the array is never read out of range.
    if (profileId < 1 || profileId > 46)
        return genericTable;
    // Id 1 reads tables[0] and id 46 reads tables[45].
    return tables[profileId - 1];
}
