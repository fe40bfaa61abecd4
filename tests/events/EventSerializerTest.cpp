// The XML writer: hand-written event streams and the exact bytes they become.
#include <vantor/events/EventSerializer.hpp>
#include <vantor/exceptions/XQException.hpp>

#include <xercesc/framework/MemBufFormatTarget.hpp>
#include <xercesc/framework/XMLFormatter.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/TranscodingException.hpp>

#include "support/TestSupport.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

// Drives EventSerializer with hand-written event streams and compares the bytes that reach a
// memory target. Most tests describe a stream as a function and pass it with Options to serialize,
// which configures the serialiser, runs the stream and ends it. Larger inputs are compared with
// formatterReference, which computes the expected bytes with Xerces-C's XMLFormatter. Further
// tests cover what is refused in each XML version, when output reaches the target, and what
// remains there after an error or a stream cut short.
XERCES_CPP_NAMESPACE_USE

namespace {

using Stream = std::function<void(EventHandler&)>;

struct Options {
  const char* encoding = "UTF-8";
  const char* version = "1.0";
  bool lineEnds = false;
  bool selfClosing = true;
  bool declaration = true;
};

// The settings have to be made before the stream runs. endEvent comes last and flushes the target;
// an exception from the stream passes to the caller, and the partial output is lost with the local
// target.
std::string serialize(const Stream& stream, const Options& options = Options()) {
  MemBufFormatTarget target;
  EventSerializer serializer(options.encoding, options.version, &target, XMLPlatformUtils::fgMemoryManager);
  serializer.setLineEndsAtTopLevel(options.lineEnds);
  serializer.setSelfClosingElements(options.selfClosing);
  serializer.setXMLDeclaration(options.declaration);
  stream(serializer);
  serializer.endEvent();
  // Built from the length, because UTF-16 output contains zero bytes at which a C string would
  // end.
  return std::string(reinterpret_cast<const char*>(target.getRawBuffer()), target.getLen());
}

// The bytes of UTF-16 text in the machine's order, as Xerces-C writes "UTF-16" (no byte order mark).
std::string utf16Bytes(const std::u16string& text) {
  return std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t));
}

// Sends a start and an end event with the content between them. Without content nothing follows
// the start, which is the case that can be written as a self-closed tag. The namespace URI is
// always null.
void element(EventHandler& h, const XMLCh* prefix, const XMLCh* local, const std::function<void()>& content = {}) {
  h.startElementEvent(prefix, nullptr, local);
  if (content) content();
  h.endElementEvent(prefix, nullptr, local, nullptr, nullptr);
}

// <a x="value">text</a>
std::string valueAndText(const XMLCh* value, const XMLCh* text, const Options& options) {
  // Puts one string in both places where escaping applies, with its different rules for attribute
  // values and for text.
  return serialize(
      [&](EventHandler& h) {
        h.startElementEvent(nullptr, nullptr, u"a");
        h.attributeEvent(nullptr, nullptr, u"x", value, nullptr, nullptr);
        h.textEvent(text);
        h.endElementEvent(nullptr, nullptr, u"a", nullptr, nullptr);
      },
      options);
}

struct StreamCase {
  const char* name;
  Stream stream;
  const char* expected;
};

TEST(EventSerializer, WritesStreamsExactly) {
  const StreamCase cases[] = {
      {"element with namespace, attribute and text",
       [](EventHandler& h) {
         // The URI in the start event writes nothing by itself; the xmlns declaration comes from
         // the namespace event.
         h.startElementEvent(nullptr, u"U", u"r");
         h.namespaceEvent(nullptr, u"U");
         h.attributeEvent(nullptr, nullptr, u"a", u"1 < 2", nullptr, nullptr);
         h.textEvent(u"x & y");
         h.endElementEvent(nullptr, u"U", u"r", nullptr, nullptr);
       },
       "<r xmlns=\"U\" a=\"1 &lt; 2\">x &amp; y</r>"},
      {"text escapes <, & and >, not quotes; a carriage return becomes a reference",
       [](EventHandler& h) { element(h, nullptr, u"t", [&] { h.textEvent(u"<&>\"'\r\n"); }); },
       "<t>&lt;&amp;&gt;\"'&#xD;\n</t>"},
      {"attribute values escape quotes and line ends, not >",
       [](EventHandler& h) {
         // No namespace event is sent for P, so p:a is written without a declaration. The
         // serialiser leaves it to the sender to declare prefixes.
         element(h, nullptr, u"t", [&] { h.attributeEvent(u"p", u"P", u"a", u"\"<&>'\t\n\r", nullptr, nullptr); });
       },
       "<t p:a=\"&quot;&lt;&amp;>'&#x9;&#xA;&#xD;\"/>"},
      {"prefixed names, nested, and a prefix declaration",
       [](EventHandler& h) {
         h.startElementEvent(u"p", u"P", u"a");
         h.namespaceEvent(u"p", u"P");
         element(h, u"p", u"b");
         h.endElementEvent(u"p", u"P", u"a", nullptr, nullptr);
       },
       "<p:a xmlns:p=\"P\"><p:b/></p:a>"},
      {"a comment or a processing instruction closes the start tag first",
       [](EventHandler& h) {
         // The contents of comments and instructions are not escaped, since markup is not
         // recognised there.
         element(h, nullptr, u"a", [&] { h.commentEvent(u" c & <d> "); });
         element(h, nullptr, u"b", [&] { h.piEvent(u"t", u"x < y"); });
       },
       "<a><!-- c & <d> --></a><b><?t x < y?></b>"},
      {"a processing instruction with an empty value keeps its space", [](EventHandler& h) { h.piEvent(u"t", u""); },
       "<?t ?>"},
      {"text of a given length, not null-terminated", [](EventHandler& h) { h.textEvent(u"abc<def", 4); }, "abc&lt;"},
      {"top-level text is escaped, a top-level atomic value is not",
       [](EventHandler& h) {
         h.textEvent(u"a < b");
         h.atomicItemEvent(AnyAtomicTypeEnums::AOT_STRING, u"a < b", nullptr, nullptr);
       },
       "a &lt; ba < b"},
      {"an attribute node on its own, with and without a URI",
       [](EventHandler& h) {
         // Outside an element the prefix is dropped and the URI is written in braces before the
         // local name. The quote in the value is still escaped.
         h.attributeEvent(u"p", u"U", u"n", u"v\"", nullptr, nullptr);
         h.attributeEvent(nullptr, nullptr, u"n", u"v", nullptr, nullptr);
       },
       "{U}n=\"v&quot;\"n=\"v\""},
      {"a namespace node on its own",
       [](EventHandler& h) {
         h.namespaceEvent(u"p", u"U");
         h.namespaceEvent(nullptr, u"D");
       },
       "[p=\"U\"][=\"D\"]"},
      {"the declaration comes with a document start, not with the stream",
       [](EventHandler& h) {
         // The first element precedes the document start and gets no declaration, so the
         // declaration lands in the middle of the output.
         element(h, nullptr, u"a");
         h.startDocumentEvent(nullptr, nullptr);
         element(h, nullptr, u"r");
         h.endDocumentEvent();
       },
       "<a/><?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r/>"},
  };
  for (const StreamCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(serialize(c.stream), c.expected);
  }
}

TEST(EventSerializer, EmptyElementsAreSelfClosedOnlyWhenAsked) {
  const Stream stream = [](EventHandler& h) {
    element(h, nullptr, u"a", [&] {
      h.attributeEvent(nullptr, nullptr, u"x", u"1", nullptr, nullptr);
      element(h, u"p", u"b");
    });
  };
  EXPECT_EQ(serialize(stream), "<a x=\"1\"><p:b/></a>");
  Options open;
  open.selfClosing = false;
  // Only the empty p:b changes. Its parent has content and needs an end tag with either setting.
  EXPECT_EQ(serialize(stream, open), "<a x=\"1\"><p:b></p:b></a>");
}

TEST(EventSerializer, LineEndsFollowTopLevelItemsOnly) {
  Options options;
  options.lineEnds = true;
  options.declaration = false;
  const Stream stream = [](EventHandler& h) {
    // Inside the element nothing is followed by a line end, neither the child nor the text nor the
    // comment. The one line end comes after </a>.
    element(h, nullptr, u"a", [&] {
      element(h, nullptr, u"b");
      h.textEvent(u"t");
      h.commentEvent(u"c");
    });
    h.atomicItemEvent(AnyAtomicTypeEnums::AOT_DECIMAL, u"1", nullptr, nullptr);
    h.textEvent(u"x");
    h.commentEvent(u"c");
    h.piEvent(u"p", u"v");
    h.attributeEvent(nullptr, nullptr, u"n", u"v", nullptr, nullptr);
    h.namespaceEvent(u"p", u"U");
    // The document counts as one top-level item. Its element r is inside it, so a single line end
    // follows the whole document and not one for each.
    h.startDocumentEvent(nullptr, nullptr);
    element(h, nullptr, u"r");
    h.endDocumentEvent();
  };
  EXPECT_EQ(serialize(stream, options), "<a><b/>t<!--c--></a>\n1\nx\n<!--c-->\n<?p v?>\nn=\"v\"\n[p=\"U\"]\n<r/>\n");
}

TEST(EventSerializer, DeclarationCarriesTheSerializersOwnVersionAndEncoding) {
  const Stream document = [](EventHandler& h) {
    // The encoding given with the event describes the source and differs on purpose from those in
    // the table, so that copying it into the declaration would fail every row that has one.
    h.startDocumentEvent(u"file:///ignored.xml", u"ISO-8859-1");
    element(h, nullptr, u"r");
    h.endDocumentEvent();
  };
  struct DeclarationCase {
    const char* encoding;
    const char* version;
    bool declaration;
    std::string expected;
  };
  const DeclarationCase cases[] = {
      {"UTF-8", "1.0", true, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r/>"},
      {"UTF-8", "1.1", true, "<?xml version=\"1.1\" encoding=\"UTF-8\"?>\n<r/>"},
      {"UTF-8", "1.0", false, "<r/>"},
      {"UTF-16", "1.0", true, utf16Bytes(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<r/>")},
      {"UTF-16", "1.1", true, utf16Bytes(u"<?xml version=\"1.1\" encoding=\"UTF-16\"?>\n<r/>")},
      {"UTF-16", "1.1", false, utf16Bytes(u"<r/>")},
  };
  for (const DeclarationCase& c : cases) {
    SCOPED_TRACE(std::string(c.encoding) + " " + c.version + (c.declaration ? " with" : " without"));
    Options options;
    options.encoding = c.encoding;
    options.version = c.version;
    options.declaration = c.declaration;
    EXPECT_EQ(serialize(document, options), c.expected);
  }
}

TEST(EventSerializer, DefaultsToUTF16AndVersion11) {
  MemBufFormatTarget target;
  {
    // This constructor takes no encoding or version. The inner block destroys the serialiser
    // before the bytes are compared.
    EventSerializer serializer(&target, XMLPlatformUtils::fgMemoryManager);
    serializer.startDocumentEvent(nullptr, nullptr);
    serializer.textEvent(u"\u00e9");
    serializer.endDocumentEvent();
    serializer.endEvent();
  }
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(target.getRawBuffer()), target.getLen()),
            utf16Bytes(u"<?xml version=\"1.1\" encoding=\"UTF-16\"?>\n\u00e9"));
}

TEST(EventSerializer, UnrepresentableCharactersBecomeReferencesInValuesAndFailInNames) {
  Options ascii;
  ascii.encoding = "US-ASCII";
  EXPECT_EQ(serialize(
                [](EventHandler& h) {
                  h.startElementEvent(nullptr, nullptr, u"a");
                  h.attributeEvent(nullptr, nullptr, u"x", u"\u00e9", nullptr, nullptr);
                  h.namespaceEvent(u"p", u"urn:\u00e9");
                  // The emoji is two code units but becomes one reference, &#x1F600;, so the pair
                  // has to be joined before it is written.
                  h.textEvent(u"\u00e9\U0001F600");
                  h.endElementEvent(nullptr, nullptr, u"a", nullptr, nullptr);
                },
                ascii),
            "<a x=\"&#xE9;\" xmlns:p=\"urn:&#xE9;\">&#xE9;&#x1F600;</a>");

  // The error leaves the serialiser in the middle of a start tag; it must still be destroyable.
  EXPECT_THROW(serialize([](EventHandler& h) { h.startElementEvent(nullptr, nullptr, u"\u00e9"); }, ascii),
               TranscodingException);
  // A comment cannot hold a reference, so a character the encoding lacks has no written form there
  // and the call must fail, as it does for a name.
  EXPECT_THROW(serialize([](EventHandler& h) { h.commentEvent(u"\u00e9"); }, ascii), TranscodingException);
}

// The bytes the formatter gives when every piece is handed to it on its own,
// with the escaping of its kind, C1 controls and U+2028 in text and values
// being references: what the serialiser must write for
// <r a="value">texts<!--comment--><?t data?></r>, each text an event.
std::string formatterReference(const char* encoding, const char* version, const std::u16string& value,
                               const std::vector<std::u16string>& texts, const std::u16string& comment) {
  MemBufFormatTarget target;
  // Encoding and version names are ASCII, so each char widens to one UTF-16 unit.
  const std::u16string name(encoding, encoding + std::char_traits<char>::length(encoding));
  const std::u16string versionName(version, version + std::char_traits<char>::length(version));
  XMLFormatter formatter(name.c_str(), versionName.c_str(), &target, XMLFormatter::CharEscapes,
                         XMLFormatter::UnRep_CharRef, XMLPlatformUtils::fgMemoryManager);
  // For markup nothing is escaped, and a character the encoding lacks raises an error instead of
  // becoming a reference.
  auto markup = [&](const std::u16string& s) {
    formatter.formatBuf(s.data(), s.size(), XMLFormatter::NoEscapes, XMLFormatter::UnRep_Fail);
  };
  // Splits the string at the characters that the formatter is not trusted to turn into references.
  // The runs between them go to the formatter, and each of those characters is written as a
  // reference by hand.
  auto escaped = [&](const std::u16string& s, XMLFormatter::EscapeFlags escapes) {
    std::size_t run = 0;
    // Goes one step past the last character so that the final run is written too. For a, U+0085, b
    // the run "a" and the reference are written at i = 1, then the run "b" at i = 3, where the
    // loop ends.
    for (std::size_t i = 0; i <= s.size(); ++i) {
      if (i < s.size() && !((s[i] >= 0x7F && s[i] <= 0x9F) || s[i] == 0x2028)) continue;
      formatter.formatBuf(s.data() + run, i - run, escapes, XMLFormatter::UnRep_CharRef);
      run = i + 1;
      if (i == s.size()) break;
      char reference[16];
      std::snprintf(reference, sizeof reference, "&#x%X;", static_cast<unsigned>(s[i]));
      markup(std::u16string(reference, reference + std::strlen(reference)));
    }
  };
  // Each piece is a call of its own, so the formatter does no gathering across pieces. That makes
  // its output a reference for a serialiser that does gather.
  for (const char16_t* piece : {u"<", u"r", u" ", u"a", u"=\""}) markup(piece);
  escaped(value, XMLFormatter::AttrEscapes);
  for (const char16_t* piece : {u"\"", u">"}) markup(piece);
  for (const std::u16string& text : texts) escaped(text, XMLFormatter::CharEscapes);
  markup(u"<!--");
  markup(comment);
  for (const char16_t* piece : {u"-->", u"<?", u"t", u" ", u"d", u"?>", u"</", u"r", u">"}) markup(piece);
  // The formatter may still hold nothing, but the target is flushed before its buffer is read, as
  // endEvent does for the serialiser.
  target.flush();
  return std::string(reinterpret_cast<const char*>(target.getRawBuffer()), target.getLen());
}

// The controls that XML 1.0 cannot carry, even as references. Tab, line feed and carriage return
// are allowed in both versions; the null character counts as restricted.
bool isRestrictedControl(char16_t c) {
  return c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r';
}

// Markup and text are gathered and escaped by the serialiser itself for the
// encodings that write every character: the bytes must stay the formatter's.
TEST(EventSerializer, GatheredWritingGivesTheFormattersBytes) {
  // Every code unit that is a character by itself. It starts at 1 because a null would end the
  // text in the calls that pass no length, and leaves out the surrogates, which are tested as
  // pairs and as halves.
  std::u16string everyCharacter;
  for (char32_t c = 1; c < 0x10000; ++c) {
    if (c < 0xD800 || c > 0xDFFF) everyCharacter.push_back(static_cast<char16_t>(c));
  }
  everyCharacter += u"\U0001F600\U0010FFFF";
  const std::u16string longText(20000, u'x');
  // Pairs and escapes at every offset of the pieces long texts are written in.
  std::u16string longMixed;
  // Three turns add 2 + 3 + 9 = 14 code units, so the whole text has 14000. Pairs, escapes and a
  // character beyond ASCII keep recurring all the way through it.
  for (int i = 0; i < 3000; ++i) longMixed += i % 3 == 0 ? u"\U0001F600" : i % 3 == 1 ? u"a<\u00e9" : u"&\"bcdefgh";
  const std::u16string controls = u"\x01\x1F\x7F\x85\x9F\u2028 a&b<c>d\"e'f\ng\rh\ti";
  std::vector<std::u16string> texts = {
      u"plain",
      controls,
      u"\U0001F600 pair",
      u"\xD83D\xDE00\xD83D\xDE00",
      everyCharacter,
      longText + u"&" + longText + u"\U0001F600",
      longMixed,
      u"",
  };
  // Characters beyond ASCII and pairs at every offset of a run of ASCII, which is copied in blocks.
  for (std::size_t k = 0; k < 9; ++k)
    texts.push_back(std::u16string(k, u'x') + u"\u00e9" + std::u16string(k, u'y') + u"\U0001F600z\u4e2d");
  // Halves of pairs alone: the formatter's own bytes but for UTF-8 (below).
  const std::vector<std::u16string> halves = {u"\xD800", u"\xDC00x", u"x\xD83Dy", u"&\xDE00"};
  for (const char* encoding : {"UTF-8", "UTF-16", "ISO-8859-1"}) {
    for (const char* version : {"1.0", "1.1"}) {
      std::vector<std::u16string> cases = texts;
      // Single halves are left out for UTF-8, where the serialiser's output differs from the
      // formatter's on purpose.
      if (std::string(encoding) != "UTF-8") cases.insert(cases.end(), halves.begin(), halves.end());
      // Taken by value, since the next steps remove characters according to the version.
      for (std::u16string text : cases) {
        SCOPED_TRACE(std::string(encoding) + " " + version + ", text of " + std::to_string(text.size()) + " units");
        // What the version cannot carry fails (below), whoever writes it.
        const bool xml10 = std::string(version) == "1.0";
        // U+FFFE and U+FFFF go in both versions. The restricted controls go only for 1.0; for 1.1
        // they stay, to be written as references.
        text.erase(std::remove_if(text.begin(), text.end(),
                                  [xml10](char16_t c) { return c >= 0xFFFE || (xml10 && isRestrictedControl(c)); }),
                   text.end());
        // Comments are markup: a character the encoding lacks, or a control, fails there.
        std::u16string comment = std::string(encoding) == "ISO-8859-1" ? u"c" : text;
        // The 1.1 text still holds restricted controls at this point, which a comment cannot take,
        // so they are removed here for both versions along with 0x7F to 0x9F.
        comment.erase(std::remove_if(comment.begin(), comment.end(),
                                     [](char16_t c) { return (c >= 0x7F && c <= 0x9F) || isRestrictedControl(c); }),
                      comment.end());
        Options options;
        options.encoding = encoding;
        options.version = version;
        options.declaration = false;
        const std::string written = serialize(
            [&](EventHandler& h) {
              h.startElementEvent(nullptr, nullptr, u"r");
              h.attributeEvent(nullptr, nullptr, u"a", text.c_str(), nullptr, nullptr);
              // The same text is sent twice, once with its length and once ended by a null, to
              // cover both ways through textEvent. This is why the reference is given two texts.
              h.textEvent(text.data(), static_cast<unsigned int>(text.size()));
              // Text ending in a null character goes another way.
              h.textEvent(text.c_str());
              h.commentEvent(comment.c_str());
              h.piEvent(u"t", u"d");
              h.endElementEvent(nullptr, nullptr, u"r", nullptr, nullptr);
            },
            options);
        // Compares with == inside EXPECT_TRUE so that a failure does not print both strings, which
        // can be tens of thousands of bytes long.
        EXPECT_TRUE(written == formatterReference(encoding, version, text, {text, text}, comment));
      }
    }
  }
}

// Xerces-C's UTF-8 writer never returned from a text ending in half a pair,
// and garbled the character after one elsewhere.
TEST(EventSerializer, HalfASurrogatePairInUTF8IsAReferenceInTextAndFailsInNames) {
  Options options;
  options.declaration = false;
  // In the text the & stands between a high and a low half, so they must not be joined into a
  // pair. Each of the three halves becomes a reference of its own, also the one at the very end.
  EXPECT_EQ(valueAndText(u"v\xD83D", u"\xD83D&\xDE00y\xD800", options),
            "<a x=\"v&#xD83D;\">&#xD83D;&amp;&#xDE00;y&#xD800;</a>");
  EXPECT_THROW(serialize([](EventHandler& h) { h.startElementEvent(nullptr, nullptr, u"n\xD800"); }, options),
               TranscodingException);
  EXPECT_THROW(serialize([](EventHandler& h) { h.commentEvent(u"\xDC00 c"); }, options), TranscodingException);
}

// A reader must get C1 controls and U+2028 back: references where they can
// be; in comments and instructions, where markup leaves no way to write them,
// XML 1.0 takes them raw and XML 1.1 output fails.
TEST(EventSerializer, C1ControlsAreReferencesInTextAndValuesAndFailInCommentsAndInstructionsOf11) {
  for (const char* encoding : {"UTF-8", "ISO-8859-1"}) {
    for (const char* version : {"1.0", "1.1"}) {
      SCOPED_TRACE(std::string(encoding) + " " + version);
      Options options;
      options.encoding = encoding;
      options.version = version;
      options.declaration = false;
      // U+00A0 is the first character after the C1 range and is written as it is: two bytes in
      // UTF-8 and one in ISO-8859-1. An upper bound set one too high would turn it into a
      // reference.
      EXPECT_EQ(valueAndText(u"\x85\u2028", u"\r\x7F\x85\x9F\u2028\xA0", options),
                std::string("<a x=\"&#x85;&#x2028;\">&#xD;&#x7F;&#x85;&#x9F;&#x2028;") +
                    (std::string(encoding) == "UTF-8" ? "\xC2\xA0" : "\xA0") + "</a>");
      const std::string unwritable = std::string(version) == "1.1" ? "SERE0006" : "";
      // The control stands last, alone and first, so a check that misses either end of the value
      // would show.
      for (const XMLCh* value : {u"a\x7F", u"\x85", u"\x9F b"}) {
        EXPECT_EQ(vt::errorCode([&] { serialize([&](EventHandler& h) { h.commentEvent(value); }, options); }),
                  unwritable);
        EXPECT_EQ(vt::errorCode([&] { serialize([&](EventHandler& h) { h.piEvent(u"t", value); }, options); }),
                  unwritable);
      }
    }
  }
}

// A document that does not read back is no output: controls other than tab
// and line ends have no place in XML 1.0 and are references in XML 1.1 text
// and values; #xFFFE and #xFFFF are in no XML.
TEST(EventSerializer, CharactersTheVersionCannotCarryAreRefused) {
  struct Case {
    const char16_t* value;
    const char16_t* text;
    const char* xml10;  // the code, or the output
    const char* xml11;
  };
  // The first three rows differ by version, the next two fail in both, and the last succeeds in
  // both. In that last row the carriage return is a reference and the line feed stays raw in text,
  // while a tab in a value is a reference.
  const Case cases[] = {
      {u"v", u"a\x01" u"b", "SERE0006", "<a x=\"v\">a&#x1;b</a>"},
      {u"\x1F", u"t", "SERE0006", "<a x=\"&#x1F;\">t</a>"},
      {u"\x0B\x0C", u"t", "SERE0006", "<a x=\"&#xB;&#xC;\">t</a>"},
      {u"v", u"\uFFFE", "SERE0006", "SERE0006"},
      {u"\uFFFF", u"t", "SERE0006", "SERE0006"},
      {u"\t", u"\r\n", "<a x=\"&#x9;\">&#xD;\n</a>", "<a x=\"&#x9;\">&#xD;\n</a>"},
  };
  for (const char* encoding : {"UTF-8", "ISO-8859-1"}) {
    for (const Case& c : cases) {
      for (const char* version : {"1.0", "1.1"}) {
        SCOPED_TRACE(std::string(encoding) + " " + version + " " + vt::utf8(c.value) + "|" + vt::utf8(c.text));
        Options options;
        options.encoding = encoding;
        options.version = version;
        options.declaration = false;
        const std::string expected = std::string(version) == "1.0" ? c.xml10 : c.xml11;
        // The expected string serves as error code or as output. The two cannot be confused, since
        // every output in the table begins with a tag.
        if (expected == "SERE0006") {
          EXPECT_EQ(vt::errorCode([&] { valueAndText(c.value, c.text, options); }), expected);
        } else {
          EXPECT_EQ(valueAndText(c.value, c.text, options), expected);
        }
      }
    }
  }
  // Markup has no references, in either version.
  for (const char* version : {"1.0", "1.1"}) {
    Options options;
    options.version = version;
    // The last value is outside both versions. The first two are allowed in XML 1.1 only as
    // references, which comments and instructions cannot hold.
    for (const XMLCh* value : {u"a\x01", u"\x1F", u"\uFFFE"}) {
      EXPECT_EQ(vt::errorCode([&] { serialize([&](EventHandler& h) { h.commentEvent(value); }, options); }),
                "SERE0006");
      EXPECT_EQ(vt::errorCode([&] { serialize([&](EventHandler& h) { h.piEvent(u"t", value); }, options); }),
                "SERE0006");
    }
  }
}

TEST(EventSerializer, AnUnknownEncodingIsRefusedAtConstruction) {
  MemBufFormatTarget target;
  EXPECT_THROW(EventSerializer("no-such-encoding", "1.0", &target, XMLPlatformUtils::fgMemoryManager),
               TranscodingException);
}

// Counts flushes; callers writing to files and pipes rely on the last one.
class FlushCounter : public XMLFormatTarget {
public:
  // Drops the bytes, since only the calls to flush are of interest.
  void writeChars(const XMLByte* const, const XMLSize_t, XMLFormatter* const) override {}
  void flush() override { ++flushes; }
  int flushes = 0;
};

TEST(EventSerializer, EndEventFlushesTheTarget) {
  FlushCounter target;
  EventSerializer serializer(&target, XMLPlatformUtils::fgMemoryManager);
  serializer.textEvent(u"x");
  // Text alone must not flush. Together with the count of 1 below, this shows that endEvent makes
  // exactly one call.
  EXPECT_EQ(target.flushes, 0);
  serializer.endEvent();
  EXPECT_EQ(target.flushes, 1);
}

TEST(EventSerializer, AStreamCutShortLeavesNothingBehind) {
  MemBufFormatTarget target;
  {
    EventSerializer serializer("UTF-8", "1.0", &target, XMLPlatformUtils::fgMemoryManager);
    serializer.startDocumentEvent(nullptr, nullptr);
    serializer.startElementEvent(nullptr, nullptr, u"a");
    // The tag of b stays open, because only the next event can tell whether attributes, content or
    // the end follows. With no such event and no endEvent, destroying the serialiser adds neither
    // the closing > nor any end tags.
    serializer.startElementEvent(nullptr, nullptr, u"b");
  }
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(target.getRawBuffer()), target.getLen()),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a><b");
}

// Takes the bytes by length and leaves the target as it is, so a test can call it again while the
// output grows.
std::string bytesOf(const MemBufFormatTarget& target) {
  return std::string(reinterpret_cast<const char*>(target.getRawBuffer()), target.getLen());
}

// A caller showing results as they come gets each top-level item when it
// ends, without the end of the stream.
TEST(EventSerializer, EachTopLevelItemReachesTheTargetWhenItEnds) {
  MemBufFormatTarget target;
  EventSerializer serializer("UTF-8", "1.0", &target, XMLPlatformUtils::fgMemoryManager);
  element(serializer, nullptr, u"a", [&] {
    element(serializer, nullptr, u"b");
    serializer.textEvent(u"t");
  });
  // endEvent is never called in this test, so the bytes seen here were handed over when the
  // element ended.
  EXPECT_EQ(bytesOf(target), "<a><b/>t</a>");
  serializer.textEvent(u"x");
  EXPECT_EQ(bytesOf(target), "<a><b/>t</a>x");
  serializer.startDocumentEvent(nullptr, nullptr);
  element(serializer, nullptr, u"r");
  // The document is compared only after its end, since the document is the top-level item and not
  // the element in it.
  serializer.endDocumentEvent();
  EXPECT_EQ(bytesOf(target), "<a><b/>t</a>x<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r/>");

  // A reader watching the output grow gets each event.
  MemBufFormatTarget watched;
  EventSerializer eachEvent("UTF-8", "1.0", &watched, XMLPlatformUtils::fgMemoryManager);
  eachEvent.setWriteEachEvent(true);
  eachEvent.startElementEvent(nullptr, nullptr, u"a");
  // The > is missing because an attribute may still follow. It appears only with the text event,
  // in the comparison below.
  EXPECT_EQ(bytesOf(watched), "<a");
  eachEvent.attributeEvent(nullptr, nullptr, u"x", u"1", nullptr, nullptr);
  eachEvent.textEvent(u"t");
  EXPECT_EQ(bytesOf(watched), "<a x=\"1\">t");
}

// An error in the middle of an item leaves on the target what came before
// it, however much that is.
TEST(EventSerializer, AnErrorLeavesWhatCameBeforeIt) {
  const std::u16string longText(10000, u'x');
  struct Case {
    const char* name;
    Stream stream;
    std::string before;
  };
  const Case cases[] = {
      {"text the version refuses",
       [](EventHandler& h) {
         // The refused character is the second of its text. The "a" before it still has to arrive,
         // so the expected output ends in "oka" and not in "ok".
         h.startElementEvent(nullptr, nullptr, u"r");
         h.textEvent(u"ok");
         h.textEvent(u"a\x01" u"b");
       },
       "<r>oka"},
      {"a value the version refuses, after a long text",
       [&](EventHandler& h) {
         // The long text must be complete on the target although the error comes two events later,
         // inside the value of another element, whose start is kept up to "v".
         h.startElementEvent(nullptr, nullptr, u"r");
         h.textEvent(longText.c_str());
         h.startElementEvent(nullptr, nullptr, u"e");
         h.attributeEvent(nullptr, nullptr, u"x", u"v\uFFFE", nullptr, nullptr);
       },
       "<r>" + std::string(longText.size(), 'x') + "<e x=\"v"},
      {"half a pair in a name",
       [](EventHandler& h) {
         // The name is written up to the lone half, which UTF-8 cannot represent and for which a
         // name allows no reference.
         h.startElementEvent(nullptr, nullptr, u"r");
         h.startElementEvent(nullptr, nullptr, u"n\xD800");
       },
       "<r><n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared outside the try block so that it outlives the serialiser. The serialiser is
    // destroyed while the exception passes, and the bytes are compared after that.
    MemBufFormatTarget target;
    bool failed = false;
    try {
      EventSerializer serializer("UTF-8", "1.0", &target, XMLPlatformUtils::fgMemoryManager);
      serializer.setXMLDeclaration(false);
      c.stream(serializer);
    } catch (const XQException&) {
      // Two exception types are possible: characters the XML version refuses raise an XQException,
      // those the encoding cannot write a TranscodingException.
      failed = true;
    } catch (const TranscodingException&) {
      failed = true;
    }
    EXPECT_TRUE(failed);
    EXPECT_EQ(bytesOf(target), c.before);
  }
}

// Names are copied into the serialiser's buffer until it fills; a character
// beyond ASCII may straddle its end.
TEST(EventSerializer, LongNamesAreWrittenWhole) {
  // The three characters after the run of n take 2, 4 and 3 bytes in UTF-8. Moving them along by
  // one byte over ten lengths lets a boundary near 4096 fall at different places within them, and
  // the 100 letters after them show that writing goes on correctly.
  for (std::size_t k = 4090; k < 4100; ++k) {
    SCOPED_TRACE(k);
    const std::u16string name = std::u16string(k, u'n') + u"\u00e9\U0001F600\u4e2d" + std::u16string(100, u'm');
    Options options;
    options.declaration = false;
    EXPECT_EQ(serialize([&](EventHandler& h) { element(h, nullptr, name.c_str()); }, options),
              "<" + vt::utf8(name.c_str()) + "/>");
  }
}

// The formatter writes the null character as it is where XML 1.1 allows
// controls; XML 1.0 has no place for it.
TEST(EventSerializer, TheNullCharacterInTextOfAGivenLength) {
  // The length of 3 is needed to carry the null; without it the text would end after "a".
  const Stream stream = [](EventHandler& h) { element(h, nullptr, u"t", [&] { h.textEvent(u"a\0b", 3); }); };
  Options options;
  options.declaration = false;
  options.version = "1.1";
  // The count covers 3 bytes for the start tag, 3 for the text and 4 for the end tag. Without it
  // the expected string would stop at the null.
  EXPECT_EQ(serialize(stream, options), std::string("<t>a\0b</t>", 10));
  options.version = "1.0";
  EXPECT_EQ(vt::errorCode([&] { serialize(stream, options); }), "SERE0006");
}

}  // namespace
