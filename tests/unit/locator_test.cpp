// The service registry: one instance per type, made on its first lookup by the factory registered
// for it or by the type's own default; instances put in place by tests; who destroys what.
#include "common/global_services.h"
#include "common/locator.h"

#include <QString>
#include <atomic>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <set>
#include <thread>
#include <vector>

namespace {

// A layer with a default of its own, counting the instances made and destroyed.
struct Clock {
    virtual ~Clock() { ++destroyed; }
    virtual QString name() const { return QStringLiteral("default"); }
    static std::unique_ptr<Clock> createDefault()
    {
        ++made;
        std::this_thread::yield(); // lets racing first lookups meet here
        return std::make_unique<Clock>();
    }
    static inline std::atomic<int> made = 0;
    static inline int destroyed = 0;
};

struct RecordingClock : Clock {
    QString name() const override { return QStringLiteral("recorder"); }
};

// A single instance whose default the registry must never destroy (the HTTP client's kind).
struct Everlasting {
    ~Everlasting() { ++destroyed; }
    static std::shared_ptr<Everlasting> createDefault()
    {
        static Everlasting kept;
        return unownedInstance(&kept);
    }
    static inline int destroyed = 0;
};

// Neither registered nor with a default.
struct Unlisted {};

class LocatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Clock::made = 0;
        Clock::destroyed = 0;
        Everlasting::destroyed = 0;
    }
};

} // namespace

TEST_F(LocatorTest, DefaultIsMadeOnTheFirstLookupOnly)
{
    Locator registry;
    EXPECT_EQ(Clock::made, 0);
    Clock& first = registry.get<Clock>();
    EXPECT_EQ(&registry.get<Clock>(), &first);
    EXPECT_EQ(registry.find<Clock>(), &first);
    EXPECT_EQ(first.name(), "default");
    EXPECT_EQ(Clock::made, 1);
}

TEST_F(LocatorTest, ReplacedInstanceIsSeenUntilDroppedThenAFreshDefaultComes)
{
    struct Case {
        const char* name;
        bool lookedUpBefore;
        int madeBeforeDrop;
    };
    for (const Case& c :
         {Case{"replaced after the default was made", true, 1}, Case{"replaced before any lookup", false, 0}}) {
        SCOPED_TRACE(c.name);
        SetUp();
        Locator registry;
        if (c.lookedUpBefore)
            registry.get<Clock>();
        auto recorder = std::make_shared<RecordingClock>();
        registry.replace<Clock>(recorder);
        EXPECT_EQ(&registry.get<Clock>(), recorder.get());
        EXPECT_EQ(Clock::made, c.madeBeforeDrop);
        EXPECT_EQ(Clock::destroyed, c.madeBeforeDrop); // the replaced default is gone

        registry.replace<Clock>(nullptr);
        EXPECT_EQ(registry.get<Clock>().name(), "default");
        EXPECT_EQ(Clock::made, c.madeBeforeDrop + 1);
        EXPECT_EQ(recorder.use_count(), 1); // the registry let the recorder go
    }
}

TEST_F(LocatorTest, RegisteredFactoryComesBeforeTheDefaultAndAnUnknownTypeIsNotFound)
{
    Locator registry;
    EXPECT_EQ(registry.find<Unlisted>(), nullptr);
    EXPECT_THROW(registry.get<Unlisted>(), std::logic_error);
    EXPECT_EQ(registry.find<GlobalServices>(), nullptr); // notices before start-up registered them

    int factoryCalls = 0;
    registry.registerLazySingleton<Unlisted>([&factoryCalls] {
        ++factoryCalls;
        return std::make_unique<Unlisted>();
    });
    EXPECT_EQ(factoryCalls, 0);
    Unlisted* found = registry.find<Unlisted>();
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(&registry.get<Unlisted>(), found);
    EXPECT_EQ(factoryCalls, 1);

    registry.registerLazySingleton<Clock>([] { return std::make_unique<RecordingClock>(); });
    EXPECT_EQ(registry.get<Clock>().name(), "recorder");
    EXPECT_EQ(Clock::made, 0);
}

TEST_F(LocatorTest, RegistryDestroysWhatItOwnsAndNeverAnUnownedInstance)
{
    {
        Locator registry;
        registry.get<Clock>();
        registry.get<Everlasting>();
        EXPECT_EQ(&registry.get<Everlasting>(), Everlasting::createDefault().get());
    }
    EXPECT_EQ(Clock::destroyed, 1);
    EXPECT_EQ(Everlasting::destroyed, 0);
}

TEST_F(LocatorTest, FirstLookupsFromSeveralThreadsShareOneInstance)
{
    Locator registry;
    std::vector<std::future<Clock*>> lookups;
    for (int thread = 0; thread < 8; ++thread)
        lookups.push_back(std::async(std::launch::async, [&registry] { return &registry.get<Clock>(); }));
    std::set<Clock*> seen;
    for (auto& lookup : lookups)
        seen.insert(lookup.get());
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(Clock::made, 1);
}

TEST(RunLocator, GlobalServicesIsOneInstanceOnceRegistered)
{
    GlobalServices* notices = locator.find<GlobalServices>();
    ASSERT_NE(notices, nullptr);
    EXPECT_EQ(notices, &locator.get<GlobalServices>());
    EXPECT_EQ(notices, locator.find<GlobalServices>());
}
