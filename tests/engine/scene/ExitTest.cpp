// A program may end without tearing its world down: returning from main with a scene loaded runs
// the world's teardown among the static destructors, whatever order they come in. Each case runs
// in a child process that ends through exit(0), as a return from main does.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "content/Content.h"
#include "engine/scene/SceneAll.h"

namespace {

using namespace engine;

TEST(ExitWithoutReset, EndsCleanlyWithTheWorldStillLoaded) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* name;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"Game scene loaded", [] {
             content::RegisterAll();
             SceneManager::LoadScene("Game");
         }},
        {"Game scene run a few frames", [] {
             content::RegisterAll();
             SceneManager::LoadScene("Game");
             World::Current().StepFrames(10, 0.02f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(
            {
                World::Reset();
                c.run();
                std::exit(0);
            },
            testing::ExitedWithCode(0), "");
    }
}

}  // namespace
