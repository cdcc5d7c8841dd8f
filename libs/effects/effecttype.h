#pragma once

// The number of each effect kind. The numbers are stable: show files and the
// editor's type choices name the kinds by their type names, and the factory
// maps those names to these numbers.
enum EffectType : int {
    FixedColorType = 0,     // "Fixed Color"
    ChasingRainbowType = 1, // "Chasing Rainbow"
    CrossFadeType = 2,      // "Cross Fade"
    CustomRainbowType = 3,  // "Custom Rainbow"
    WhiteFixedColorType = 4, // "White Fixed Color"
    AnimationType = 5,      // "Animation"
    ImageScrollType = 6,    // "Image Scroll"
    MetaEffectType = 7,     // "Meta Effect"
    RandomColorType = 8,    // "Random Color"
    SparkleType = 9,        // "Sparkle"
    SparkleGroupType = 10,  // "Sparkle Group"
    StreakType = 11,        // "Streak"
    SweepType = 12,         // "Sweep"
    WhiteCrossFadeType = 13, // "White Cross Fade"
    XYBurstType = 14,       // "XYBurst"
    XYSpiralType = 15,      // "XYSpiral"
    TextType = 16,          // "Text"
    SelectionType = 17,     // "Selection"
};
