/*
 * Checks the tonemapping and metadata scene nodes: the XML they write, equality, cloning and the
 * visitor passes. Nodes are built in memory and turned into text by nodeXml, whose second argument
 * is the indentation depth, and the result is compared character by character. The UID is part of
 * both the text and the equality test, so each test sets it before writing or comparing nodes. A
 * tonemapping node stores the parameters of all its kinds at once, and tonemapping_type selects
 * which of them are written; several tests depend on that split.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "sdk/scene/NodeVisitor.h"
#include "sdk/scene/SceneNodeMetaData.h"
#include "sdk/scene/SceneNodeTonemapping.h"
#include "sdk/scene/WriteOptions.h"
#include "utils/streams/BufferOStream.h"
#include "tests/support/NodeXml.h"

namespace Zorvan {
namespace {

// Takes ownership of a node fresh from new: the Reference holds it before anything else is called,
// and the returned one keeps it alive.
Reference<SceneNodeTonemapping> withUID(SceneNodeTonemapping* node, uint32_t uid) {
  Reference<SceneNodeTonemapping> held(node);
  held->setUID(uid);
  return held;
}

// The response function path has a default even though the node is linear, and it does not appear
// in the XML.
TEST(Tonemapping, DefaultIsLinear) {
  Reference<SceneNodeTonemapping> node = withUID(new SceneNodeTonemapping(), 3);
  EXPECT_EQ(node->getType(), NODE_TYPE_TONEMAPPING);
  EXPECT_EQ(node->tonemapping_type, TONEMAPPING_LINEAR);
  EXPECT_EQ(node->response_function_path.toStdString(), "data/camera_response_functions/dscs315.txt");
  EXPECT_EQ(testsupport::nodeXml(*node, 1),
            "\t<tonemapping>\n\t\t<uid>3</uid>\n\t\t<name>Tone Mapping</name>\n"
            "\t\t<linear>\n\t\t\t<scale>1</scale>\n\t\t</linear>\n\t</tonemapping>\n");
}

// The constructor's arguments choose the kind: one number gives linear, three numbers give
// reinhard, and a String followed by two numbers gives camera. An empty path is still written, as
// an empty element.
TEST(Tonemapping, EachKindWritesOnlyItsOwnParameters) {
  struct Case {
    Reference<SceneNodeTonemapping> node;
    // Only the kind's own block; the loop adds the head and the closing tag, which are the same
    // for each case.
    const char* body;
  };
  const Case cases[] = {
      {withUID(new SceneNodeTonemapping(2.5), 1), "\t\t<linear>\n\t\t\t<scale>2.5</scale>\n\t\t</linear>\n"},
      {withUID(new SceneNodeTonemapping(2, 1.5, 8), 1),
       "\t\t<reinhard>\n\t\t\t<pre_scale>2</pre_scale>\n\t\t\t<post_scale>1.5</post_scale>\n"
       "\t\t\t<burn>8</burn>\n\t\t</reinhard>\n"},
      {withUID(new SceneNodeTonemapping(String(), 100, -1.5), 1),
       "\t\t<camera>\n\t\t\t<response_function_path></response_function_path>\n"
       "\t\t\t<film_iso>100</film_iso>\n\t\t\t<ev_adjust>-1.5</ev_adjust>\n\t\t</camera>\n"},
      {withUID(new SceneNodeTonemapping(String("crf/my curve.txt"), 200, 0), 1),
       "\t\t<camera>\n\t\t\t<response_function_path>crf/my curve.txt</response_function_path>\n"
       "\t\t\t<film_iso>200</film_iso>\n\t\t\t<ev_adjust>0</ev_adjust>\n\t\t</camera>\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(testsupport::nodeXml(*c.node, 1),
              std::string("\t<tonemapping>\n\t\t<uid>1</uid>\n\t\t<name>Tone Mapping</name>\n") + c.body +
                  "\t</tonemapping>\n");

  // The parameters of the other kinds keep their defaults, so switching the type later finds
  // usable values.
  Reference<SceneNodeTonemapping> reinhard(new SceneNodeTonemapping(2, 1.5, 8));
  EXPECT_EQ(reinhard->scale, 1.0);
  EXPECT_EQ(reinhard->film_iso, 200.0);
}

// Changing tonemapping_type must not reset or convert anything. The scale set to 3 belongs to
// linear alone, so after switching back the reinhard text matches the first one exactly.
TEST(Tonemapping, SwitchingKindsLosesNothing) {
  Reference<SceneNodeTonemapping> node = withUID(new SceneNodeTonemapping(2, 1.5, 8), 1);
  const std::string reinhard = testsupport::nodeXml(*node, 1);
  node->scale = 3;
  node->tonemapping_type = TONEMAPPING_LINEAR;
  EXPECT_NE(testsupport::nodeXml(*node, 1).find("<scale>3</scale>"), std::string::npos);
  node->tonemapping_type = TONEMAPPING_REINHARD;
  EXPECT_EQ(testsupport::nodeXml(*node, 1), reinhard);
}

// A type without a matching kind drops the parameter block but still gives a well-formed element,
// with uid and name.
TEST(Tonemapping, UnknownKindWritesOnlyTheHead) {
  Reference<SceneNodeTonemapping> node = withUID(new SceneNodeTonemapping(), 1);
  node->tonemapping_type = 7;
  EXPECT_EQ(testsupport::nodeXml(*node, 0),
            "<tonemapping>\n\t<uid>1</uid>\n\t<name>Tone Mapping</name>\n</tonemapping>\n");
}

TEST(Tonemapping, EqualityComparesEveryParameter) {
  Reference<SceneNodeTonemapping> a = withUID(new SceneNodeTonemapping(), 1);
  Reference<SceneNodeTonemapping> b = withUID(new SceneNodeTonemapping(), 1);
  EXPECT_TRUE(a->doIsEqual(*b));
  b->burn = 7;  // inactive while linear, compared all the same
  EXPECT_FALSE(a->doIsEqual(*b));
  // Undoes the first difference, so that the path alone makes the next comparison fail.
  b->burn = a->burn;
  b->response_function_path = "other.txt";
  EXPECT_FALSE(a->doIsEqual(*b));

  // NaN is unequal to itself, so a node holding one is not even equal to itself; a shortcut for
  // comparing the same object would break this.
  Reference<SceneNodeTonemapping> nan = withUID(new SceneNodeTonemapping(std::numeric_limits<double>::quiet_NaN()), 1);
  EXPECT_FALSE(nan->doIsEqual(*nan));

  // Same UID and name as a, so only the node type differs. doIsEqual has to settle the type before
  // it reads any tonemapping field of the other node.
  Reference<SceneNodeMetaData> metadata(new SceneNodeMetaData());
  metadata->setUID(1);
  metadata->setName("Tone Mapping");
  EXPECT_FALSE(a->doIsEqual(*metadata));
}

// The copy takes over the UID and flags as well as the parameters: the XML, which contains uid 5,
// is identical. Flags are not part of that text and are checked separately.
TEST(Tonemapping, CloneOfACameraNodeIsEqual) {
  Reference<SceneNodeTonemapping> source = withUID(new SceneNodeTonemapping(String("crf/a.txt"), 400, 1), 5);
  source->setFlags(1);
  Reference<SceneNode> copy = source->clone();
  auto& tonemapping = static_cast<SceneNodeTonemapping&>(*copy);
  EXPECT_EQ(tonemapping.response_function_path.toStdString(), "crf/a.txt");
  EXPECT_EQ(tonemapping.film_iso, 400.0);
  EXPECT_EQ(tonemapping.ev_adjust, 1.0);
  EXPECT_EQ(tonemapping.tonemapping_type, TONEMAPPING_CAMERA);
  EXPECT_EQ(copy->getFlags(), 1);
  EXPECT_TRUE(copy->doIsEqual(*source));
  EXPECT_EQ(testsupport::nodeXml(*copy, 1), testsupport::nodeXml(*source, 1));
}

// Empty texts are written as an opening and a closing tag, so the element list is the same for
// each metadata node.
TEST(MetaData, AllTextElementsAreWrittenEvenWhenEmpty) {
  Reference<SceneNodeMetaData> node(new SceneNodeMetaData());
  node->setUID(1);
  EXPECT_EQ(node->getType(), NODE_TYPE_METADATA);
  EXPECT_EQ(testsupport::nodeXml(*node, 1),
            "\t<metadata>\n\t\t<uid>1</uid>\n\t\t<name>Metadata</name>\n"
            "\t\t<exporter></exporter>\n\t\t<author></author>\n\t\t<description></description>\n"
            "\t\t<created_date></created_date>\n\t\t<platform></platform>\n"
            "\t\t<exporter_specific></exporter_specific>\n\t</metadata>\n");
}

// Markup characters become entities and the line break becomes &#x0A;, while the text with a
// leading space goes into CDATA, which keeps that space.
TEST(MetaData, TextsAreEscapedOrKeptInCDATA) {
  Reference<SceneNodeMetaData> node(new SceneNodeMetaData());
  node->setUID(2);
  node->exporter = "Exporter <v1.0>";
  node->author = "A & B";
  node->description = "line one\nline two";
  node->created_date = "2011-05-01 10:00:00";
  node->platform = " Mac OS X 64 bit";
  node->exporter_specific = "it's";
  EXPECT_EQ(testsupport::nodeXml(*node, 0),
            "<metadata>\n\t<uid>2</uid>\n\t<name>Metadata</name>\n"
            "\t<exporter>Exporter &lt;v1.0&gt;</exporter>\n"
            "\t<author>A &amp; B</author>\n"
            "\t<description>line one&#x0A;line two</description>\n"
            "\t<created_date>2011-05-01 10:00:00</created_date>\n"
            "\t<platform><![CDATA[ Mac OS X 64 bit]]></platform>\n"
            "\t<exporter_specific>it&apos;s</exporter_specific>\n</metadata>\n");
}

TEST(MetaData, EqualityAndClone) {
  Reference<SceneNodeMetaData> a(new SceneNodeMetaData()), b(new SceneNodeMetaData());
  a->setUID(1);
  b->setUID(2);
  a->author = b->author = "same";
  // The authors match, so the differing UIDs alone make the nodes unequal.
  EXPECT_FALSE(a->doIsEqual(*b));
  b->setUID(1);
  EXPECT_TRUE(a->doIsEqual(*b));
  b->exporter_specific = "x";
  EXPECT_FALSE(a->doIsEqual(*b));

  a->platform = "Linux";
  a->setFlags(1);
  Reference<SceneNode> copy = a->clone();
  EXPECT_TRUE(copy->doIsEqual(*a));
  EXPECT_EQ(copy->getFlags(), 1);
  EXPECT_EQ(testsupport::nodeXml(*copy, 1), testsupport::nodeXml(*a, 1));
}

// Shifting UIDs applies only to nodes that already have one and only in the offset pass.
TEST(MetaDataAndTonemapping, OffsetPassMovesTheUID) {
  Reference<SceneNodeMetaData> metadata(new SceneNodeMetaData());
  Reference<SceneNodeTonemapping> tonemapping(new SceneNodeTonemapping());
  NodeVisitor offset(VISIT_OFFSET_UIDS);
  offset.uidOffset = 10;

  // Visited before it has a UID: NO_UID must stay as it is and not become NO_UID + 10, which would
  // look like a real one.
  metadata->doVisit(offset);
  EXPECT_EQ(metadata->getUID(), SceneNode::NO_UID);
  metadata->setUID(1);
  tonemapping->setUID(1);
  metadata->doVisit(offset);
  tonemapping->doVisit(offset);
  // 1 + 10 = 11 for both node types.
  EXPECT_EQ(metadata->getUID(), 11u);
  EXPECT_EQ(tonemapping->getUID(), 11u);

  NodeVisitor load(VISIT_LOAD_EXTERNAL_DATA);
  // The offset is set here too, so the unchanged 11 shows that the node goes by the kind of visit
  // and not by a non-zero offset.
  load.uidOffset = 10;
  tonemapping->doVisit(load);
  EXPECT_EQ(tonemapping->getUID(), 11u);
  // A tonemapping node refers to no other node, so it reports no dependencies, and its highest
  // layer index is 0.
  EXPECT_FALSE(tonemapping->referencesNode(metadata.get()));
  EXPECT_TRUE(tonemapping->getDependencyUIDs().empty());
  EXPECT_EQ(tonemapping->getMaxLayerIndex(), 0u);
}

}  // namespace
}  // namespace Zorvan
