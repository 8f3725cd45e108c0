/*
 * Checks how shader parameters and the ShaderInfo that holds them are written as XML, declared as
 * ZSL functions, cloned, and changed by visitor passes. A parameter writes its own element and
 * declaration; ShaderInfo writes its parameters, then its includes, then its code. The gather pass
 * copies the include paths out to the visitor, and the update pass replaces them through the
 * visitor's path map. Expected texts are spelt out in full, tabs included, so a change of layout
 * shows up here.
 */
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>

#include "material_test_support.h"
#include "sdk/material/ShaderInfo.h"
#include "sdk/material/ShaderParam.h"
#include "sdk/scene/NodeVisitor.h"
#include "sdk/scene/ZorvanException.h"
#include "tests/support/NodeXml.h"

namespace Zorvan {
namespace {

using namespace testsupport;

// Description and range are fixed, and the expected XML repeats them, so changing them here means
// changing those texts too.
Reference<ShaderParam> realParam(const char* name, double value) {
  return Reference<ShaderParam>(new RealShaderParam(String(name), String("Gain of the pattern"), 0, 2, value));
}

// Each form is written twice, from the original and from its clone, and both texts have to match;
// a field that clone() forgets shows up if it is among those written.
TEST(ShaderParamTest, EachFormWritesItsParamElement) {
  struct Case {
    Reference<ShaderParam> param;
    int32_t type;
    std::string expected;
  };
  // The depth given to writeXML is the number of tabs before <param>, here 2, and each nested
  // level adds one. The description "a < b" must come out escaped, as "a &lt; b".
  const Case cases[] = {
      {realParam("gain", 0.5), 0,
       "\t\t<param>\n\t\t\t<real>\n\t\t\t\t<name>gain</name>\n\t\t\t\t<description>Gain of the "
       "pattern</description>\n"
       "\t\t\t\t<min>0</min>\n\t\t\t\t<max>2</max>\n\t\t\t\t<value>0.5</value>\n\t\t\t</real>\n\t\t</param>\n"},
      {Reference<ShaderParam>(new IntShaderParam(String("steps"), String("a < b"), -4, 10, 3)), 1,
       "\t\t<param>\n\t\t\t<int>\n\t\t\t\t<name>steps</name>\n\t\t\t\t<description>a &lt; b</description>\n"
       "\t\t\t\t<min>-4</min>\n\t\t\t\t<max>10</max>\n\t\t\t\t<value>3</value>\n\t\t\t</int>\n\t\t</param>\n"},
      // A colour has no range; code 2 is unused.
      {Reference<ShaderParam>(new Colour3ShaderParam(String("tint"), String(), Vec3d{1, 0.5, 0})), 3,
       "\t\t<param>\n\t\t\t<colour3>\n\t\t\t\t<name>tint</name>\n\t\t\t\t<description></description>\n"
       "\t\t\t\t<value>1 0.5 0</value>\n\t\t\t</colour3>\n\t\t</param>\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(c.param->getType(), c.type);
    EXPECT_EQ(testsupport::writtenText([&](OStream& s) { c.param->writeXML(s, 2); }), c.expected);
    const Reference<ShaderParam> copy = c.param->clone();
    // Equal text alone would also pass if clone() handed back the same object.
    EXPECT_NE(copy.get(), c.param.get());
    EXPECT_EQ(copy->getType(), c.type);
    EXPECT_EQ(testsupport::writtenText([&](OStream& s) { copy->writeXML(s, 2); }), c.expected);
  }
}

// The function name is "param" followed by the parameter's name, so "gain" becomes paramgain. A
// whole real is written without a decimal point, 1.0 as "1", and the declared type still says
// real.
TEST(ShaderParamTest, DeclaresAZSLFunctionReturningItsValue) {
  struct Case {
    Reference<ShaderParam> param;
    const char* expected;
  };
  const Case cases[] = {
      {realParam("gain", 0.5), "def paramgain() real : 0.5\n"},
      {realParam("one", 1.0), "def paramone() real : 1\n"},
      {realParam("my_param2", 1e-7), "def parammy_param2() real : 1e-7\n"},
      {Reference<ShaderParam>(new IntShaderParam(String("steps"), String(), 0, 9, 3)), "def paramsteps() int : 3\n"},
      {Reference<ShaderParam>(new IntShaderParam(String("offset"), String(), -9, 9, -7)),
       "def paramoffset() int : -7\n"},
      {Reference<ShaderParam>(new Colour3ShaderParam(String("tint"), String(), Vec3d{1, 0.5, 0})),
       "def paramtint() vec3 : vec3(1, 0.5, 0)\n"},
      // An empty name passes the check.
      {realParam("", 2), "def param() real : 2\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.param->writeZSLDeclaration(), c.expected);
}

TEST(ShaderParamTest, RejectsNamesThatAreNoZSLIdentifier) {
  // A blank, a hyphen, a dot, bytes outside ASCII and a tab: one bad character anywhere in the
  // name is enough.
  for (const char* name : {"my param", "my-param", "a.b", "gr\xC3\xBC\x6E", "tab\t"}) {
    SCOPED_TRACE(name);
    try {
      realParam(name, 1)->writeZSLDeclaration();
      // Without this line the test would pass when nothing is thrown, since the message is
      // compared only in the handler.
      ADD_FAILURE() << "no exception";
    } catch (const ZorvanException& e) {
      EXPECT_EQ(e.message, String("Invalid character in shader parameter name: Only alphanumeric and "
                                  "underscore allowed: '") +
                               String(name) + String("'"));
    }
  }
}

// ShaderInfo writes its lines one level deeper than the depth it is given: 3 gives four tabs and 0
// gives one. The code line is there even when the info is empty.
TEST(ShaderInfoTest, EmptyInfoWritesOnlyTheCodeLine) {
  ShaderInfo info;
  EXPECT_TRUE(info.isEmpty());
  EXPECT_EQ(testsupport::writtenText([&](OStream& s) { info.writeXML(s, 3); }),
            "\t\t\t\t<shader><![CDATA[]]></shader>\n");

  info.code = String("def eval() real : 1.0");
  EXPECT_FALSE(info.isEmpty());
  EXPECT_EQ(testsupport::writtenText([&](OStream& s) { info.writeXML(s, 0); }),
            "\t<shader><![CDATA[def eval() real : 1.0]]></shader>\n");
}

// The code is in a CDATA section, so "<" and "&&" stay as they are; escaping them would change the
// code, as a reader takes CDATA literally.
TEST(ShaderInfoTest, WritesParamsIncludesAndUnescapedCode) {
  ShaderInfo info;
  info.params.push_back(realParam("gain", 0.5));
  info.includes.push_back(String("zsl/noise.zsl"));
  info.code = String("def eval(vec3 pos) real : if a < b && c > d then 1.0 else 0.0");

  const std::string expected =
      "\t\t\t\t\t<param>\n\t\t\t\t\t\t<real>\n\t\t\t\t\t\t\t<name>gain</name>\n"
      "\t\t\t\t\t\t\t<description>Gain of the pattern</description>\n\t\t\t\t\t\t\t<min>0</min>\n"
      "\t\t\t\t\t\t\t<max>2</max>\n\t\t\t\t\t\t\t<value>0.5</value>\n\t\t\t\t\t\t</real>\n\t\t\t\t\t</param>\n"
      "\t\t\t\t\t<include>zsl/noise.zsl</include>\n"
      "\t\t\t\t\t<shader><![CDATA[def eval(vec3 pos) real : if a < b && c > d then 1.0 else 0.0]]></shader>\n";
  EXPECT_EQ(testsupport::writtenText([&](OStream& s) { info.writeXML(s, 4); }), expected);
}

TEST(ShaderInfoTest, CodeHoldingTheCDATAEndReadsBackUnchanged) {
  ShaderInfo info;
  // Holds "]]>" twice, which would end a CDATA section early, and ends in a bare "]]", which needs
  // no split.
  info.code = String("def f() real : a[b[0]]>1 ]]> ]]");
  const std::string text = testsupport::writtenText([&](OStream& s) { info.writeXML(s, 0); });
  // Each "]]>" is cut after its brackets: the section closes there and a new one opens with the
  // ">". The three sections hold "def f() real : a[b[0]]", ">1 ]]" and "> ]]", which join to the
  // original code.
  EXPECT_EQ(text, "\t<shader><![CDATA[def f() real : a[b[0]]]]><![CDATA[>1 ]]]]><![CDATA[> ]]]]></shader>\n");

  TiXmlDocument document;
  document.Parse(text.c_str());
  ASSERT_FALSE(document.Error()) << document.ErrorDesc();
  // Each CDATA section is a text node of its own; a reader joins them.
  std::string readBack;
  for (const TiXmlNode* child = document.RootElement()->FirstChild(); child; child = child->NextSibling()) {
    ASSERT_NE(child->ToText(), nullptr);
    readBack += child->Value();
  }
  EXPECT_EQ(readBack, info.code.toStdString());
}

// The list is passed on as it stands: "a.zsl" is included twice and is gathered twice, in its
// place.
TEST(ShaderInfoTest, GatherAppendsIncludesInOrder) {
  ShaderInfo info;
  NodeVisitor gather(VISIT_GATHER_DEPENDENCIES);
  info.visit(gather, nullptr);
  EXPECT_TRUE(gather.dependencies.empty());

  for (const char* path : {"a.zsl", "lib/b.zsl", "a.zsl"}) info.includes.push_back(String(path));
  info.visit(gather, nullptr);
  ASSERT_EQ(gather.dependencies.size(), 3u);
  EXPECT_EQ(gather.dependencies[0], "a.zsl");
  EXPECT_EQ(gather.dependencies[1], "lib/b.zsl");
  EXPECT_EQ(gather.dependencies[2], "a.zsl");

  // Other passes leave the includes alone.
  for (int32_t kind : {VISIT_BIND_UIDS, VISIT_LOAD_EXTERNAL_DATA, VISIT_COMPUTE_BOUNDS, VISIT_OFFSET_UIDS}) {
    NodeVisitor other(kind);
    info.visit(other, nullptr);
    EXPECT_TRUE(other.dependencies.empty());
  }
  EXPECT_EQ(info.includes[1], "lib/b.zsl");
}

// Includes are rewritten one by one in list order, and the first path without a mapping throws.
// What was rewritten before stays so: a.zsl is changed, b.zsl is not, and c.zsl is never reached
// although it has a mapping.
TEST(ShaderInfoTest, UpdateRewritesIncludesUntilAPathIsMissing) {
  ShaderInfo info;
  for (const char* path : {"a.zsl", "b.zsl", "c.zsl"}) info.includes.push_back(String(path));
  NodeVisitor update(VISIT_UPDATE_DEPENDENCIES);
  update.pathMap.set(String("a.zsl"), String("/new/a.zsl"));
  update.pathMap.set(String("c.zsl"), String("/new/c.zsl"));

  try {
    info.visit(update, nullptr);
    ADD_FAILURE() << "no exception";
  } catch (const ZorvanException& e) {
    EXPECT_EQ(e.message, "While updating dependencies: Missing mapping for old path 'b.zsl'.");
  }
  EXPECT_EQ(info.includes[0], "/new/a.zsl");
  EXPECT_EQ(info.includes[1], "b.zsl");
  EXPECT_EQ(info.includes[2], "c.zsl");

  update.pathMap.set(String("b.zsl"), String("/new/b.zsl"));
  // The second run looks up the paths as they are now. The first include already reads
  // "/new/a.zsl", so it needs an entry under that name; the old entry for "a.zsl" no longer
  // matches it.
  update.pathMap.set(String("/new/a.zsl"), String("/newer/a.zsl"));
  info.visit(update, nullptr);
  EXPECT_EQ(info.includes[0], "/newer/a.zsl");
  EXPECT_EQ(info.includes[1], "/new/b.zsl");
  EXPECT_EQ(info.includes[2], "/new/c.zsl");
}

TEST(ShaderInfoTest, CloneSharesNothingWithItsSource) {
  Reference<ShaderInfo> source(new ShaderInfo());
  source->params.push_back(realParam("gain", 0.5));
  source->params.push_back(Reference<ShaderParam>(new IntShaderParam(String("steps"), String(), 0, 9, 3)));
  source->includes.push_back(String("a.zsl"));
  source->code = String("def eval() real : paramgain()");
  const std::string sourceText = testsupport::writtenText([&](OStream& s) { source->writeXML(s, 1); });

  Reference<ShaderInfo> copy = source->clone();
  // The returned reference is the sole owner, so the copy goes away with it.
  EXPECT_EQ(copy->getRefCount(), 1);
  ASSERT_EQ(copy->params.size(), 2u);
  for (uint64_t i = 0; i < 2; ++i) {
    // The parameters are cloned too; sharing them would let a change through the copy reach the
    // source.
    EXPECT_NE(copy->params[i].get(), source->params[i].get());
    EXPECT_EQ(copy->params[i]->name, source->params[i]->name);
    EXPECT_EQ(copy->params[i]->writeZSLDeclaration(), source->params[i]->writeZSLDeclaration());
  }
  EXPECT_EQ(testsupport::writtenText([&](OStream& s) { copy->writeXML(s, 1); }), sourceText);

  // Changes an include and the code of the copy, then checks that the source still writes the text
  // taken before cloning.
  NodeVisitor update(VISIT_UPDATE_DEPENDENCIES);
  update.pathMap.set(String("a.zsl"), String("/moved/a.zsl"));
  copy->visit(update, nullptr);
  copy->code = String("changed");
  EXPECT_EQ(source->includes[0], "a.zsl");
  EXPECT_EQ(testsupport::writtenText([&](OStream& s) { source->writeXML(s, 1); }), sourceText);

  // The copy outlives its source.
  source.reset();
  EXPECT_EQ(copy->includes[0], "/moved/a.zsl");
  EXPECT_EQ(copy->params[1]->writeZSLDeclaration(), "def paramsteps() int : 3\n");
}

}  // namespace
}  // namespace Zorvan
