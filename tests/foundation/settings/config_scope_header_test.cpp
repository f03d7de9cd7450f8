// config_scope.h on its own, first: its many includers get the toolkit's file configuration only by asking for it.
#include "foundation/settings/config_scope.h"

#include <gtest/gtest.h>

namespace {

template <typename T>
constexpr bool kIsComplete = requires {
    sizeof(T);
};

TEST(ConfigScopeHeaderTest, NamesTheFileConfigurationWithoutDefiningIt) {
    EXPECT_FALSE(kIsComplete<wxFileConfig>);
    EXPECT_FALSE(kIsComplete<SettingsFileConfig>);
}

}  // namespace
