/*
 * Pins what freshly made store records contain and the small rules of their helpers: keys, child
 * lists, cache points and colours. It works on plain objects in memory and opens no store.
 */
#include "SystemLayer/RealmObjects/RealmObjects.h"

#include <gtest/gtest.h>

TEST(RealmObjects, NewRecordsHoldTheirDefaults)
{
    NodeRealmObject node;
    EXPECT_EQ(node.nodeTypeRaw, -1);
    EXPECT_EQ(node.pedalTypeRaw, -1);
    EXPECT_EQ(node.folderTypeRaw, -1);
    EXPECT_EQ(node.sortIndex, 0);
    EXPECT_FALSE(node.isDeleted || node.isFolded || node.directlyInBin);
    EXPECT_FALSE(node.uuid || node.name || node.parentUUID || node.presetUUID);
    EXPECT_FALSE(node.isNodeIsRoot());
    // Node type -1 is the bin's, so a new record counts as one.
    EXPECT_TRUE(node.isNodeIsBin());
    EXPECT_TRUE(node.getListChildrens().empty());
    node.appendChild("A");
    // The child list is no set: a repeated identifier is kept twice.
    node.appendChild("A");
    EXPECT_EQ(node.getListChildrens(), (std::vector<std::string>{"A", "A"}));

    PedalPresetRealmObject cached;
    EXPECT_EQ(cached.presetKey, "");
    EXPECT_EQ(cached.esn, "");
    EXPECT_EQ(cached.presetId, -1);
    EXPECT_EQ(cached.number, -1);
    EXPECT_EQ(cached.size, -1);
    EXPECT_EQ(cached.offset, -1);
    EXPECT_EQ(cached.pedalType, -1);
    EXPECT_EQ(cached.engine, -1);
    EXPECT_EQ(cached.crc, 0);
    // The key is the serial followed directly by the number, with no separator: "AB" and 12 give
    // "AB12".
    cached.makeKey("AB", 12);
    EXPECT_EQ(cached.presetKey, "AB12");
    cached.makeKey("", -1);
    EXPECT_EQ(cached.presetKey, "-1");

    EXPECT_EQ(NodeRealmObject::primaryKey(), "uuid");
    EXPECT_EQ(PedalPresetRealmObject::primaryKey(), "presetKey");
    EXPECT_EQ(PedalRealmObject::primaryKey(), "esn");
    EXPECT_FALSE(RealmOrvelObject::primaryKey().has_value());
    EXPECT_FALSE(CachePoint::primaryKey().has_value());
}

TEST(RealmObjects, CachePointsAndColours)
{
    CachePoint point;
    EXPECT_EQ(point.offset, 0);
    EXPECT_EQ(point.size, 0);
    PedalPresetRealmObject a, b;
    a.presetName = "a";
    b.presetName = "b";
    point.append(3, a);
    // Entries are keyed by the number as text, so a second append under 3 replaces the first.
    point.append(3, b);
    EXPECT_EQ(point.getPresetList().at("3").presetName, "b");
    // With the optional list reset, append() does not create a new one: the entry is dropped and
    // reading gives an empty map.
    point.presetList.reset();
    point.append(4, a);
    EXPECT_TRUE(point.getPresetList().empty());

    // A colour needs at least four components and ignores further ones. A component of 256 does
    // not fit a byte and gives no colour instead of wrapping to 0.
    EXPECT_FALSE(VLColorInitFrom({1, 2, 3}).has_value());
    EXPECT_EQ(VLColorInitFrom({1, 2, 3, 4, 5}), (VLColor{1, 2, 3, 4}));
    EXPECT_FALSE(VLColorInitFrom({1, 2, 256, 4}).has_value());
}
