/*
 * Exercises archiving of object trees to bytes or to a Value and decoding them again, with small
 * Coding types as test subjects. An archiver calls encodeWithCoder on an object, which stores its
 * fields under string keys; the unarchiver finds the class by its archived name and builds the
 * object from the same keys. Classes therefore have to be registered before anything is decoded. A
 * damaged wrapper makes the unarchiver's creation fail, while a bad entry inside a sound one
 * decodes as nothing.
 */
#include "base/KeyedArchiver.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/Assert.h"
#include "base/Json.h"
#include "base/KeyedUnarchiver.h"
#include "base/ValueCoding/BinaryValue.h"

namespace {

using base::KeyedArchiver;
using base::KeyedUnarchiver;
using base::Value;

// Decodes through a constructor, so it has no way to refuse an archive: a missing coordinate
// simply becomes 0. The keys read there have to match those written by encodeWithCoder.
struct Point : base::Coding {
    double x = 0, y = 0;
    Point(double x, double y) : x(x), y(y) {}
    explicit Point(KeyedUnarchiver& coder)
        : x(coder.decodeDoubleForKey("x")), y(coder.decodeDoubleForKey("y")) {}
    std::string codingClassName() const override { return "Point"; }
    void encodeWithCoder(KeyedArchiver& coder) const override {
        coder.encodeDouble(x, "x");
        coder.encodeDouble(y, "y");
    }
};

// A tree of shapes; refuses to decode without a name.
struct Shape : base::Coding {
    std::string name;
    std::vector<std::shared_ptr<Point>> points;
    // Encoded in place as a nested object, so the links have to form a tree; a shape that reaches
    // itself cannot be archived.
    std::shared_ptr<Shape> child;
    int64_t layer = 0;
    bool visible = false;
    base::Date created;
    Value::Data thumbnail;
    Value style;

    // A factory is used instead of a constructor because it can return null to refuse the archive.
    // The unarchiver then reports the object as undecodable.
    static std::shared_ptr<Shape> initWithCoder(KeyedUnarchiver& coder) {
        // Tests for presence, not content: an archived but empty name is accepted.
        auto name = coder.decodeStringForKey("name");
        if (!name)
            return nullptr;
        auto shape = std::make_shared<Shape>();
        shape->name = *name;
        for (auto& object : coder.decodeObjectsForKey("points")) {
            // Entries that are null or of another class are skipped, so the list can end up
            // shorter than the archived one.
            if (auto point = std::dynamic_pointer_cast<Point>(object))
                shape->points.push_back(point);
        }
        shape->child = coder.decodeObjectOfClassForKey<Shape>("child");
        shape->layer = coder.decodeInt64ForKey("layer");
        shape->visible = coder.decodeBoolForKey("visible");
        // The remaining fields fall back to defaults, which leaves the name as the one mandatory
        // key.
        shape->created = coder.decodeDateForKey("created").value_or(base::Date());
        shape->thumbnail = coder.decodeDataForKey("thumbnail").value_or(Value::Data());
        shape->style = coder.decodeValueForKey("style").value_or(Value());
        return shape;
    }
    std::string codingClassName() const override { return "Shape"; }
    void encodeWithCoder(KeyedArchiver& coder) const override {
        coder.encodeString(name, "name");
        // A vector of Point pointers does not convert to a vector of base pointers, so the braces
        // build the argument element by element from the iterator pair.
        coder.encodeObjects({points.begin(), points.end()}, "points");
        coder.encodeObject(child, "child");
        coder.encodeInt64(layer, "layer");
        coder.encodeBool(visible, "visible");
        coder.encodeDate(created, "created");
        coder.encodeData(thumbnail, "thumbnail");
        // A null style writes no key at all. Decoding then finds nothing and falls back to a null
        // Value, so the field still round-trips.
        coder.encodeValue(style, "style");
    }
};

// Registered nowhere.
struct Stranger : base::Coding {
    // Encoding needs no registration, just this name; the lookup fails later, on decoding.
    std::string codingClassName() const override { return "Stranger"; }
    void encodeWithCoder(KeyedArchiver&) const override {}
};

class KeyedArchiverTest : public ::testing::Test {
  protected:
    // Runs once before the first test of the suite. Each name has to equal what the type's
    // codingClassName returns, because that string is stored as "$class" and looked up on
    // decoding.
    static void SetUpTestSuite() {
        KeyedUnarchiver::registerClass<Point>("Point");
        KeyedUnarchiver::registerClass<Shape>("Shape");
    }

    // The fractions are exact in binary, so the tests can compare them with plain equality. The
    // child sets nothing but its name and thereby covers the defaults.
    static std::shared_ptr<Shape> sampleShape() {
        auto shape = std::make_shared<Shape>();
        shape->name = "outer";
        shape->points = {std::make_shared<Point>(1, 2), std::make_shared<Point>(-3.5, 0)};
        shape->layer = 3;
        shape->visible = true;
        shape->created = base::Date(1000.5);
        shape->thumbnail = {0, 1, 2};
        shape->style = Value::dictionary({{"stroke", Value::array({1, 0.5})}});
        shape->child = std::make_shared<Shape>();
        shape->child->name = "inner";
        return shape;
    }
};

TEST_F(KeyedArchiverTest, ObjectTreesRoundTripThroughBytes) {
    auto shape = sampleShape();
    Value::Data bytes = KeyedArchiver::archivedData(*shape);
    auto back = KeyedUnarchiver::unarchivedObjectOfClass<Shape>(bytes);
    ASSERT_TRUE(back.ok()) << back.error().localizedDescription();
    // The first star takes the shared pointer out of the result, the second reaches the Shape.
    const Shape& s = **back;
    EXPECT_EQ(s.name, "outer");
    ASSERT_EQ(s.points.size(), 2u);
    EXPECT_EQ(s.points[1]->x, -3.5);
    EXPECT_EQ(s.layer, 3);
    EXPECT_TRUE(s.visible);
    EXPECT_EQ(s.created, base::Date(1000.5));
    EXPECT_EQ(s.thumbnail, (Value::Data{0, 1, 2}));
    EXPECT_EQ(s.style, shape->style);
    ASSERT_TRUE(s.child);
    EXPECT_EQ(s.child->name, "inner");
    EXPECT_FALSE(s.child->child);
    EXPECT_TRUE(s.child->style.isNull()) << "a null value is left out";
}

TEST_F(KeyedArchiverTest, ArchiveLayout) {
    Point point(1, 2);
    // Pins the stored format: the object sits under "root" inside "$top", next to the "$archiver"
    // and "$version" entries that fromValue checks. Changing either of those would make existing
    // archives unreadable.
    EXPECT_EQ(base::toJSON(KeyedArchiver::archivedValue(point)),
              R"({"$archiver":"KeyedArchiver","$top":{"root":{"$class":"Point",)"
              R"("$values":{"x":1.0,"y":2.0}}},"$version":1})");
}

TEST_F(KeyedArchiverTest, MissingKeysAndWrongTypesGiveDefaults) {
    KeyedArchiver archiver;
    archiver.encodeString("text", "string");
    archiver.encodeInt64(7, "int");
    archiver.encodeDouble(2.75, "real");
    archiver.encodeValue(Value::array({1}), "array");
    archiver.encodeValue(Value(), "null");  // leaves nothing
    auto unarchiver = KeyedUnarchiver::fromData(archiver.encodedData());
    ASSERT_TRUE(unarchiver.ok());
    KeyedUnarchiver& coder = *unarchiver;

    EXPECT_FALSE(coder.containsValueForKey("null"));
    EXPECT_TRUE(coder.containsValueForKey("int"));
    // Neither text nor an array is converted to a number, date or data. Scalars come back as zero
    // or false, the others as empty optionals or null, exactly as for a missing key.
    for (const char* key : {"missing", "string", "array"}) {
        EXPECT_EQ(coder.decodeInt64ForKey(key), 0) << key;
        EXPECT_EQ(coder.decodeDoubleForKey(key), 0.0) << key;
        EXPECT_FALSE(coder.decodeBoolForKey(key)) << key;
        EXPECT_FALSE(coder.decodeDateForKey(key)) << key;
        EXPECT_FALSE(coder.decodeDataForKey(key)) << key;
        EXPECT_EQ(coder.decodeObjectForKey(key), nullptr) << key;
    }
    EXPECT_FALSE(coder.decodeStringForKey("int"));
    // Numbers do convert into each other: 2.75 is truncated to 2, not rounded to 3, and the
    // integer 7 reads as 7.0.
    EXPECT_EQ(coder.decodeInt64ForKey("real"), 2);
    EXPECT_EQ(coder.decodeDoubleForKey("int"), 7.0);
    EXPECT_EQ(coder.decodeValueForKey("array"), Value::array({1}));
    EXPECT_FALSE(coder.decodeValueForKey("missing"));
    // A plain value where an object was expected is noted, not fatal.
    EXPECT_TRUE(coder.error());
}

TEST_F(KeyedArchiverTest, UnknownOrUnexpectedClassesDecodeAsNothing) {
    Stranger stranger;
    auto unknown =
        KeyedUnarchiver::unarchivedObjectOfClass<Shape>(KeyedArchiver::archivedData(stranger));
    ASSERT_FALSE(unknown.ok());
    EXPECT_EQ(unknown.error().code(), base::kBaseErrorCorruptArchive);

    // Point is registered and can be decoded, but it is not the requested Shape, so the typed call
    // fails as well.
    Point point(1, 1);
    auto wrongClass =
        KeyedUnarchiver::unarchivedObjectOfClass<Shape>(KeyedArchiver::archivedData(point));
    EXPECT_FALSE(wrongClass.ok());

    Shape nameless;  // its factory refuses an archive without a name
    KeyedArchiver archiver;
    archiver.encodeObject(&nameless, "shape");
    // Takes the archive apart down to the values and removes the name there. The levels are put
    // back from the inside out, so that each set stores a level that already holds the change
    // below it.
    Value archive = archiver.encodedValue();
    Value top = archive["$top"];
    Value shape = top["shape"];
    Value values = shape["$values"];
    values.remove("name");
    shape.set("$values", values);
    top.set("shape", shape);
    archive.set("$top", top);
    auto unarchiver = KeyedUnarchiver::fromValue(archive);
    // The wrapper is still intact, so creation succeeds. The refusal shows up when the object
    // itself is decoded, as null plus a recorded error.
    ASSERT_TRUE(unarchiver.ok());
    EXPECT_EQ(unarchiver->decodeObjectForKey("shape"), nullptr);
    EXPECT_TRUE(unarchiver->error());
}

TEST_F(KeyedArchiverTest, MalformedArchivesAreRefused) {
    // Wraps a given top in a valid header, so that the rows built with it are wrong in a single
    // respect.
    auto header = [](Value top) {
        return Value::dictionary({{"$archiver", "KeyedArchiver"}, {"$version", 1}, {"$top", top}});
    };
    struct Row {
        const char* name;
        Value archive;
    };
    Value wrongVersion = header(Value::dictionary());
    wrongVersion.set("$version", 2);
    Value wrongArchiver = header(Value::dictionary());
    wrongArchiver.set("$archiver", "Other");
    const Row rows[] = {
        {"not a dictionary", Value::array()},
        {"no header", Value::dictionary({{"$top", Value::dictionary()}})},
        {"wrong archiver", wrongArchiver},
        {"wrong version", wrongVersion},
        {"top is not a dictionary", header(Value::array())},
    };
    for (const Row& row : rows) {
        auto result = KeyedUnarchiver::fromValue(row.archive);
        ASSERT_FALSE(result.ok()) << row.name;
        EXPECT_EQ(result.error().code(), base::kBaseErrorCorruptArchive) << row.name;
    }

    // Hostile object entries inside a well-formed archive decode as nothing.
    auto hostile = KeyedUnarchiver::fromValue(header(Value::dictionary({
        {"noClass", Value::dictionary({{"$values", Value::dictionary()}})},
        {"classNotText", Value::dictionary({{"$class", 5}, {"$values", Value::dictionary()}})},
        {"valuesNotDictionary", Value::dictionary({{"$class", "Point"}, {"$values", 1}})},
        {"pointsNotObjects",
         Value::dictionary({{"$class", "Shape"},
                            {"$values", Value::dictionary({{"name", "s"},
                                                           {"points", Value::array({1, "x"})}})}})},
    })));
    ASSERT_TRUE(hostile.ok());
    EXPECT_EQ(hostile->decodeObjectForKey("noClass"), nullptr);
    EXPECT_EQ(hostile->decodeObjectForKey("classNotText"), nullptr);
    EXPECT_EQ(hostile->decodeObjectForKey("valuesNotDictionary"), nullptr);
    // The archive has a name, so the factory accepts it. The number and the text in "points" are
    // not objects and leave the list empty instead of failing the whole shape.
    auto shape = hostile->decodeObjectOfClassForKey<Shape>("pointsNotObjects");
    ASSERT_TRUE(shape);
    EXPECT_TRUE(shape->points.empty());
}

TEST_F(KeyedArchiverTest, EveryTruncatedArchiveIsRefused) {
    Value::Data bytes = KeyedArchiver::archivedData(*sampleShape());
    // Covers each proper prefix from zero bytes up to one short of the full size; the complete
    // archive is valid and stays out. The span views the bytes without copying them.
    for (size_t n = 0; n < bytes.size(); ++n) {
        EXPECT_FALSE(KeyedUnarchiver::fromData(std::span<const uint8_t>(bytes.data(), n)).ok())
            << "prefix of " << n;
    }
}

TEST_F(KeyedArchiverTest, CyclesAndInvalidValuesAreProgrammingErrors) {
    auto loop = std::make_shared<Shape>();
    loop->name = "loop";
    loop->child = loop;
    // Children are written inside their parent, so a shape that is its own child would have no
    // finite archive.
    EXPECT_THROW(KeyedArchiver::archivedData(*loop), base::AssertionFailure);
    // Breaks the ownership cycle; otherwise the shape would keep itself alive after the test.
    loop->child.reset();

    KeyedArchiver archiver;
    // A null inside an array is refused, unlike a null passed as the value itself, which is merely
    // left out. The byte 0xff cannot occur in UTF-8, so that string is refused too.
    EXPECT_THROW(archiver.encodeValue(Value::array({Value()}), "k"), base::AssertionFailure);
    EXPECT_THROW(archiver.encodeString("\xff", "k"), base::AssertionFailure);
    // The archiver is still usable after a refused value.
    archiver.encodeInt64(1, "k");
    EXPECT_EQ(KeyedUnarchiver::fromValue(archiver.encodedValue())->decodeInt64ForKey("k"), 1);
}

}  // namespace
