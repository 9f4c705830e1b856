/*
 * Checks that a default-constructed Tarsen processor reports its name.
 */
#include "TarsenProcessor.h"
#include <gtest/gtest.h>

TEST (TarsenProcessor, ReportsItsName)
{
    ZypTarsenAudioProcessor p;
    EXPECT_EQ (p.getName(), "ZYP TARSEN");
}
