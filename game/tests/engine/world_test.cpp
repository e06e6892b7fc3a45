/*
 * Checks the store behind the engine: entities with their components, resources kept one per type,
 * and views that walk the entities having a given set of components. Entities are named by an
 * index and a generation, and the tests make sure that an outdated name finds nothing even after
 * its index is used again. Each test starts from an empty world and changes it directly, without
 * queued commands.
 */
#include "engine/world.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Position {
    float x = 0;
};
struct Velocity {
    float x = 0;
};
// An empty type used as a tag, for the view filters.
struct Frozen {};

TEST(World, ComponentsAreFoundByTheirEntityAndGoWithIt) {
    engine::World world;
    const auto a = world.spawn(Position{1}, Velocity{2});
    const auto b = world.spawn(Position{3});
    ASSERT_NE(world.get<Position>(a), nullptr);
    EXPECT_EQ(world.get<Position>(a)->x, 1);
    EXPECT_EQ(world.get<Velocity>(a)->x, 2);
    // Asking for a component that the entity lacks gives null, as does asking through a dead
    // entity below.
    EXPECT_EQ(world.get<Velocity>(b), nullptr);

    EXPECT_TRUE(world.despawn(a));
    EXPECT_FALSE(world.alive(a));
    EXPECT_EQ(world.get<Position>(a), nullptr);
    EXPECT_EQ(world.get<Position>(b)->x, 3);  // moved inside the packed array, still found
    EXPECT_EQ(world.entity_count(), 1u);
}

TEST(World, AReusedIndexDoesNotReviveAStaleId) {
    engine::World world;
    const auto old_id = world.spawn(Position{1});
    world.despawn(old_id);
    const auto new_id = world.spawn(Position{2});
    // The index is taken again at once, so only the generation tells the two entities apart. Code
    // that compares or stores the index alone would mistake one for the other.
    EXPECT_EQ(new_id.index, old_id.index);
    EXPECT_NE(new_id.generation, old_id.generation);
    EXPECT_FALSE(world.alive(old_id));
    EXPECT_EQ(world.get<Position>(old_id), nullptr);
    // Must be refused and must leave the new entity alone, which the next line confirms.
    EXPECT_FALSE(world.despawn(old_id));
    EXPECT_EQ(world.get<Position>(new_id)->x, 2);
}

TEST(World, InsertReplacesAndRemoveDetaches) {
    engine::World world;
    const auto e = world.spawn(Position{1});
    world.insert(e, Position{5});
    EXPECT_EQ(world.get<Position>(e)->x, 5);
    EXPECT_TRUE(world.remove<Position>(e));
    EXPECT_FALSE(world.has<Position>(e));
    // An entity stays alive after losing its last component; only despawn ends it.
    EXPECT_TRUE(world.alive(e));
}

// A resource lives apart from entities, so a component type such as Position can serve as one too.
// Inserting it again replaces the value instead of adding a second.
TEST(World, ResourcesAreOnePerTypeAndReplaceable) {
    engine::World world;
    EXPECT_EQ(world.try_resource<Position>(), nullptr);
    world.insert_resource(Position{1});
    world.resource<Position>().x += 1;
    EXPECT_EQ(world.resource<Position>().x, 2);
    world.insert_resource(Position{7});
    EXPECT_EQ(world.resource<Position>().x, 7);
}

TEST(View, YieldsEntitiesHavingAllComponentsAndHonoursFilters) {
    engine::World world;
    const auto moving = world.spawn(Position{1}, Velocity{1});
    const auto frozen = world.spawn(Position{2}, Velocity{1}, Frozen{});
    // Has no Velocity, so the two-component view must skip it.
    world.spawn(Position{3});

    std::vector<engine::Entity> all;
    for (auto [entity, position, velocity] : world.view<Position, Velocity>()) {
        // Although the loop binds with plain auto, the components are references into the world,
        // so this write lasts: 1 + 1 = 2 and 2 + 1 = 3 are read back below.
        position.x += velocity.x;
        all.push_back(entity);
    }
    EXPECT_EQ(all.size(), 2u);
    EXPECT_EQ(world.get<Position>(moving)->x, 2);
    EXPECT_EQ(world.get<Position>(frozen)->x, 3);

    const auto without = world.view<Position, Velocity>().without<Frozen>();
    EXPECT_EQ(without.count(), 1u);
    // The first element of a result is the entity; the components follow it.
    EXPECT_EQ(std::get<0>(*without.single()), moving);
    const auto with = world.view<Position>().with<Frozen>();
    EXPECT_EQ(std::get<0>(*with.single()), frozen);
}

// No match and two matches both give an empty answer, so a caller has to test the result before
// using it.
TEST(View, SingleAnswersOnlyForExactlyOneMatch) {
    engine::World world;
    EXPECT_FALSE(world.view<Position>().single());
    world.spawn(Position{1});
    EXPECT_TRUE(world.view<Position>().single());
    world.spawn(Position{2});
    EXPECT_FALSE(world.view<Position>().single());
}

TEST(View, EachVisitsTheSameEntitiesAsIteration) {
    engine::World world;
    for (int i = 0; i < 100; ++i) {
        const auto e = world.spawn(Position{static_cast<float>(i)});
        // Every third entity from 0 to 99 gets a Velocity, which makes 34.
        if (i % 3 == 0) world.insert(e, Velocity{1});
    }
    std::vector<engine::Entity> iterated, visited;
    for (auto [entity, position, velocity] : world.view<Position, Velocity>())
        iterated.push_back(entity);
    world.view<Position, Velocity>().each(
        [&](engine::Entity entity, Position&, Velocity&) { visited.push_back(entity); });
    // Comparing the vectors also compares the order, so both ways of walking a view must agree on
    // it.
    EXPECT_EQ(iterated, visited);
    EXPECT_EQ(iterated.size(), 34u);
}

}  // namespace
