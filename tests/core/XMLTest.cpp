/*
 * Describes by example what the XML parser accepts, how it reports errors and how its tree behaves
 * afterwards. Parse turns text into nodes below an XMLDocument, which also holds the error id, and
 * LoadFile does the same for a file found through the mounted file system. The queries then walk
 * the children, by default without regard to case. Nodes belong to their tree: clearing or
 * deleting it ends them, while clones and copies live on by themselves.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/XML.h"
#include "support/TestFileSystem.h"

namespace {

using XML::XMLAttribute;
using XML::XMLDocument;
using XML::XMLElement;
using XML::XMLNode;

// Parses in its constructor and keeps the document, so nodes taken from it are valid only as long
// as this object lives. Root passes over declarations, comments and other nodes that are not
// elements, and is null if no element was read.
struct Parsed {
    explicit Parsed(const char* text) { document.Parse(text); }
    XMLElement* Root() { return document.NextChildElement(nullptr); }
    XMLDocument document;
};

// A missing node becomes a text of its own, so a comparison fails with a readable message and no
// null pointer is followed. For an element the value is its name.
std::string Text(XMLNode* node) {
    return node ? node->GetValue().Text() : "<null>";
}

// Accepts a null element as well, which lets the result of a query be passed in unchecked. The
// name is matched without regard to case.
std::string AttributeValue(XMLElement* element, const char* name) {
    XMLAttribute* attribute = element ? element->FindAttribute(name) : nullptr;
    return attribute ? attribute->GetValue().Text() : "<null>";
}

// The text is XML source in the parse test and a file path in the loading test.
struct ErrorCase {
    const char* text;
    int32_t error;
};

TEST(XMLTest, EachParseFailureSetsItsErrorId) {
    const ErrorCase cases[] = {
        {"", XML::XML_ERROR_DOCUMENT_EMPTY},
        {"<a", XML::XML_ERROR_FAILED_TO_READ_ELEMENT_NAME},
        {"<a>", XML::XML_ERROR_READING_ELEMENT_VALUE},
        {"<a>text", XML::XML_ERROR_READING_ELEMENT_VALUE},
        {"<a x='1' ", XML::XML_ERROR_READING_ATTRIBUTES},
        {"<a /b>", XML::XML_ERROR_PARSING_EMPTY},
        {"<a></b>", XML::XML_ERROR_READING_END_TAG},
        {"<a></a >", XML::XML_ERROR_READING_END_TAG},
        // An attribute's own error is finally reported by its element...
        {"<a b></a>", XML::XML_ERROR_PARSING_ELEMENT},
        {"<a b=></a>", XML::XML_NO_ERROR},  // an unquoted value may be empty
        // ...and an error in a nested element by the content of the one around it.
        {"<a><b c></b></a>", XML::XML_ERROR_READING_ELEMENT_VALUE},
        {"<a><b></c></a>", XML::XML_ERROR_READING_ELEMENT_VALUE},
    };
    for (const ErrorCase& c : cases) {
        // A new document for each case, so that no error is left over from the one before.
        XMLDocument document;
        document.Parse(c.text);
        EXPECT_EQ(c.error, document.GetError()) << c.text;
    }
    // The texts are looked up by error id, so the table and the ids must keep the same order.
    EXPECT_STREQ("No error", XML::XMLErrorText[0]);
    EXPECT_STREQ("Error reading Element value.", XML::XMLErrorText[6]);
    EXPECT_STREQ("Error document empty.", XML::XMLErrorText[13]);
}

TEST(XMLTest, PartialTreesAtTheEndOfTheText) {
    // An element left open at the end keeps what was read when only blanks follow its last child...
    Parsed blanks("<root><a/><b/>  \n");
    EXPECT_EQ(0, blanks.document.GetError());
    ASSERT_NE(nullptr, blanks.Root());
    EXPECT_EQ(2, blanks.Root()->GetChildCount());
    // ...and fails when nothing follows it.
    Parsed bare("<root><a/><b/>");
    EXPECT_EQ(XML::XML_ERROR_READING_ELEMENT_VALUE, bare.document.GetError());
    EXPECT_EQ(2, bare.Root()->GetChildCount());
    // A text ending right after an attribute ends the element quietly.
    Parsed attribute("<root x='1'");
    EXPECT_EQ(0, attribute.document.GetError());
    EXPECT_EQ("1", AttributeValue(attribute.Root(), "x"));
}

TEST(XMLTest, ParsingStopsQuietlyAtTextOutsideElements) {
    Parsed after("<a/>trailing text<b/>");
    // The stray text ends the parse without an error, so <b/> is never reached and the document
    // has one child.
    EXPECT_EQ(0, after.document.GetError());
    EXPECT_EQ(1, after.document.GetChildCount());

    Parsed bom("\xEF\xBB\xBF<a/>");
    // A byte order mark counts as text before the first element: nothing is read and no error is
    // set.
    EXPECT_EQ(0, bom.document.GetError());
    EXPECT_EQ(0, bom.document.GetChildCount());
}

TEST(XMLTest, PrologNodesComeBeforeTheRoot) {
    Parsed parsed(
        "<?xml version=\"1.0\" encoding='windows-1251' other=x?>\n"
        "<!DOCTYPE ships>\n<!-- a <comment> -->\n<Ships/>");
    EXPECT_EQ(0, parsed.document.GetError());
    ASSERT_EQ(4, parsed.document.GetChildCount());
    // The cast relies on the node's position; its type is checked before the declaration's own
    // methods are used. The unknown attribute "other" and its unquoted value do no harm.
    auto* declaration = static_cast<XML::XMLDeclaration*>(parsed.document.GetChild(0));
    ASSERT_EQ(XMLNode::DECLARATION, declaration->GetType());
    EXPECT_STREQ("1.0", declaration->GetVersion().Text());
    EXPECT_STREQ("windows-1251", declaration->GetEncoding().Text());
    EXPECT_EQ(XMLNode::UNKNOWN, parsed.document.GetChild(1)->GetType());
    // An unknown node keeps everything between the angle brackets, the '!' included. A comment
    // below likewise keeps its blanks and the brackets inside it.
    EXPECT_EQ("!DOCTYPE ships", Text(parsed.document.GetChild(1)));
    EXPECT_EQ(XMLNode::COMMENT, parsed.document.GetChild(2)->GetType());
    EXPECT_EQ(" a <comment> ", Text(parsed.document.GetChild(2)));
    EXPECT_EQ("Ships", Text(parsed.Root()));
}

TEST(XMLTest, EndTagsMatchWithoutRegardToCase) {
    Parsed parsed("<Ship><Name>Hawk</NAME></ship>");
    EXPECT_EQ(0, parsed.document.GetError());
    // The query finds the element, and its text is a child node of its own.
    EXPECT_EQ("Hawk", Text(parsed.Root()->NextNamedChildElement(nullptr, "name")->GetChild(0)));
}

TEST(XMLTest, NameQueriesAreExactOrFoldedAndIgnoreBlanksAround) {
    Parsed parsed("<r><Item n='1'/><!--Item--><item n='2'/><ITEM n='3'/></r>");
    XMLElement* root = parsed.Root();

    std::string folded;
    // Passing the last match back in continues the search behind it. The comment with the value
    // "Item" is passed over, since this query returns elements only.
    for (XMLElement* e = root->NextNamedChildElement(nullptr, "item"); e;
         e = root->NextNamedChildElement(e, "item")) {
        folded += AttributeValue(e, "n");
    }
    EXPECT_EQ("123", folded);

    std::string exact;
    // The third argument asks for the exact spelling, which leaves only the first of the three.
    for (XMLElement* e = root->NextNamedChildElement(nullptr, "Item", 1); e;
         e = root->NextNamedChildElement(e, "Item", 1)) {
        exact += AttributeValue(e, "n");
    }
    EXPECT_EQ("1", exact);

    EXPECT_EQ(root->NextNamedChildElement(nullptr, "item"),
              root->NextNamedChildElement(nullptr, " \titem  "));
    EXPECT_EQ(nullptr, root->NextNamedChildElement(nullptr, "missing"));
    // An empty name matches nothing; it does not stand for any name.
    EXPECT_EQ(nullptr, root->NextNamedChildElement(nullptr, ""));

    // NextChild also sees nodes without a name, by their value; an unknown `after` starts from the first
    // child.
    XMLNode* first = root->NextChild(nullptr, "ITEM");
    EXPECT_EQ(XMLNode::ELEMENT, first->GetType());
    XMLNode* comment = root->NextChild(first, "item");
    EXPECT_EQ(XMLNode::COMMENT, comment->GetType());
    // After the comment only "item" and "ITEM" are left, and neither is spelled "Item".
    EXPECT_EQ(nullptr, root->NextChild(comment, "Item", 1));
    // The document is no child of root, so the search starts at the first child.
    EXPECT_EQ(root->GetChild(0), root->NextChildElement(&parsed.document));
}

TEST(XMLTest, TextIsCondensedAndBlankTextDropped) {
    Parsed parsed("<r>\n  <a>  one\r\n   two\t three  </a>  \n  <b> </b> </r>");
    XMLElement* root = parsed.Root();
    // The blanks between the tags make no text nodes, which leaves a and b as the only children.
    EXPECT_EQ(2, root->GetChildCount());
    // Blanks at the ends go, and each run inside, line breaks and tabs included, becomes one
    // space.
    EXPECT_EQ("one two three", Text(root->NextNamedChildElement(nullptr, "a")->GetChild(0)));
    EXPECT_EQ(0, root->NextNamedChildElement(nullptr, "b")->GetChildCount());
}

TEST(XMLTest, AttributeValues) {
    Parsed parsed("<a q=' x \n y ' u=abc/>");
    XMLElement* a = parsed.Root();
    EXPECT_EQ(0, parsed.document.GetError());
    // Unlike text between tags, a quoted value keeps its blanks and line breaks.
    EXPECT_EQ(" x \n y ", AttributeValue(a, "q"));
    // An unquoted value stops at '/', which here also ends the element.
    EXPECT_EQ("abc", AttributeValue(a, "u"));
    EXPECT_EQ(2, a->GetAttributeCount());

    Parsed more("<a u=abc w=\"&amp;&lt;&gt;&quot;&apos;&nbsp;\" X='first' x='last'/>");
    a = more.Root();
    // The five predefined entities are decoded; &nbsp; is not one of them and stays as written.
    EXPECT_EQ("&<>\"'&nbsp;", AttributeValue(a, "w"));
    // A repeated name keeps its first spelling and takes the last value.
    EXPECT_EQ(3, a->GetAttributeCount());
    XMLAttribute* x = a->FindAttribute("x");
    EXPECT_STREQ("X", x->GetName().Text());
    EXPECT_EQ("last", std::string(x->GetValue().Text()));
    // The attribute is stored as "X", so an exact search for "x" finds nothing, while " X "
    // matches once the blanks around it are ignored.
    EXPECT_EQ(nullptr, a->FindAttribute("x", 1));
    EXPECT_EQ(x, a->FindAttribute(" X ", 1));
}

TEST(XMLTest, HexadecimalReferences) {
    // The last reference has no semicolon: it ends after its two digits, and the quote behind it
    // still closes the value.
    Parsed parsed("<r><a>&#x41;&#x62;</a><b v='&#x7a;&#x4A'/></r>");
    EXPECT_EQ("Ab", Text(parsed.Root()->NextNamedChildElement(nullptr, "a")->GetChild(0)));
    EXPECT_EQ("zJ", AttributeValue(parsed.Root()->NextNamedChildElement(nullptr, "b"), "v"));
}

TEST(XMLTest, HexadecimalReferenceWithoutSemicolonLeavesTheNextCharacter) {
    // The '<' after the reference still begins the end tag and the next element.
    Parsed parsed("<r><a>&#x41</a>&#x42<b/></r>");
    EXPECT_EQ(0, parsed.document.GetError());
    XMLElement* root = parsed.Root();
    EXPECT_EQ("A", Text(root->NextNamedChildElement(nullptr, "a")->GetChild(0)));
    // The children are a, the text "B" and b. Had the reference swallowed the '<', b would be
    // missing.
    ASSERT_EQ(3, root->GetChildCount());
    EXPECT_EQ("B", Text(root->GetChild(1)));
    EXPECT_NE(nullptr, root->NextNamedChildElement(nullptr, "b"));

    // At the very end of the text the reference stops there.
    Parsed end("<r>&#x41");
    EXPECT_EQ("A", Text(end.Root()->GetChild(0)));
    // One digit before the end of the text is too little for a reference, so the characters stay
    // as they are.
    Parsed shortReference("<r>&#x4");
    EXPECT_EQ("&#x4", Text(shortReference.Root()->GetChild(0)));
}

TEST(XMLTest, CloneCopiesTheWholeSubtree) {
    Parsed parsed("<r k='v'><a>text</a><!--c--></r>");
    // The caller owns the clone. The source is cleared before anything is checked, so a copy that
    // still pointed into the old tree would show.
    XMLNode* copy = parsed.Root()->Clone();
    parsed.document.Clear();
    EXPECT_EQ(nullptr, copy->GetParent());
    auto* root = static_cast<XMLElement*>(copy);
    EXPECT_EQ("v", AttributeValue(root, "k"));
    EXPECT_EQ(2, root->GetChildCount());
    EXPECT_EQ("text", Text(root->NextNamedChildElement(nullptr, "A")->GetChild(0)));
    // The children must name the clone as their parent, not the element they were copied from.
    EXPECT_EQ(root, root->GetChild(0)->GetParent());
    delete copy;
}

TEST(XMLTest, DeletingANodeTakesItOutOfItsParent) {
    Parsed parsed("<r><a/><b/><c/></r>");
    XMLElement* root = parsed.Root();
    // The destructor unlinks the node from its parent; otherwise the document would later delete
    // it a second time.
    delete root->NextNamedChildElement(nullptr, "b");
    ASSERT_EQ(2, root->GetChildCount());
    EXPECT_EQ("c", Text(root->NextChildElement(root->GetChild(0))));
}

// Every node and attribute of a tree, in document order, as text.
std::string Dump(XMLNode* node) {
    std::string out =
        std::to_string(node->GetType()) + "[" + node->GetName().Text() + "|" + node->GetValue().Text() + "]";
    // Only elements have attributes, so the type decides whether the cast is allowed.
    if (node->GetType() == XMLNode::ELEMENT) {
        auto* element = static_cast<XMLElement*>(node);
        for (int i = 0; i < element->GetAttributeCount(); ++i)
            out += " " + std::string(element->GetAttribute(i)->GetName().Text()) + "=" +
                   element->GetAttribute(i)->GetValue().Text();
    }
    // The brackets around each child keep the nesting visible: a sibling and a grandchild give
    // different texts.
    for (int i = 0; i < node->GetChildCount(); ++i) out += "(" + Dump(node->GetChild(i)) + ")";
    return out;
}

TEST(XMLTest, ALoadedFileGivesTheTreeItsTextParsesTo) {
    // Texts kept as they stand in the file and texts that needed decoding or condensing, side by side.
    const std::string text =
        "<?xml version='1.0'?><!-- top --><!DOCTYPE x>\n<Ships a='1' b=\"x &amp; y\" c=raw>\n"
        "  <Ship name='Hawk'>fast ship<mesh>a.imd</mesh>  two\n   lines &lt;mk&gt; </Ship>\n"
        "  <Ship name=\"Kite\"/><!--c2--></ships>\n<!--a &lt;b&gt; c--><x q='&#x41' r=\"&amp;\" t='a&b'>"
        "&#x41\n\t&amp;   &lt;z   q\t</x><y>  &gt;  </y><z> a  b </z>";
    testsupport::TestFileSystem fs;
    fs.Write("DATA/db.xml", text);
    ASSERT_EQ(1, fs.Mount());
    XMLDocument loaded("DATA/db.xml");
    ASSERT_EQ(1, loaded.LoadFile());
    // The same text goes in twice, once through the file and once from memory, and both trees must
    // come out alike.
    Parsed parsed(text.c_str());
    // The counts are compared first because the loop below uses one index for both trees.
    ASSERT_EQ(parsed.document.GetChildCount(), loaded.GetChildCount());
    for (int i = 0; i < loaded.GetChildCount(); ++i)
        EXPECT_EQ(Dump(parsed.document.GetChild(i)), Dump(loaded.GetChild(i)));
    // The outer call reaches Ships past the three nodes before it, the inner one its first Ship.
    // That has three children: text, mesh and text again, hence the indexes 0 and 2.
    XMLElement* ship = loaded.NextChildElement(nullptr)->NextChildElement(nullptr);
    EXPECT_EQ("fast ship", Text(ship->GetChild(0)));
    EXPECT_EQ("two lines <mk>", Text(ship->GetChild(2)));
    EXPECT_EQ("x & y", AttributeValue(loaded.NextChildElement(nullptr), "b"));
}

TEST(XMLTest, DecodedTextsLongerThanTheTreesMemoryGrowsBy) {
    // Texts and values that change when read are copied into the tree's memory: longer ones than the blocks
    // it takes at a time get blocks of their own.
    std::string text = "<r v='";
    // Each reference shrinks from five characters to one, so 150000 characters of source leave a
    // value of 30000. The text below goes from 200000 to 50000.
    for (int i = 0; i < 30000; ++i) text += "&amp;";
    text += "'>";
    for (int i = 0; i < 50000; ++i) text += "&lt;";
    text += "<a/></r>";
    Parsed parsed(text.c_str());
    ASSERT_EQ(0, parsed.document.GetError());
    XMLElement* root = parsed.Root();
    EXPECT_EQ(std::string(30000, '&'), AttributeValue(root, "v"));
    EXPECT_EQ(std::string(50000, '<'), Text(root->GetChild(0)));
    EXPECT_NE(nullptr, root->NextNamedChildElement(nullptr, "a"));
}

TEST(XMLTest, EveryNameKeepsItsOwnSpellingAmongMany) {
    // Hundreds of names, many of one length and first and last letter, some differing only in case, each used
    // again after the others; the same document parsed a second time into the same tree.
    std::string text = "<r>";
    std::vector<std::string> names;
    // The number repeats every hundred names and only the last letter differs: 5, 105 and 205 give
    // n5x, n5X and n5y.
    for (int i = 0; i < 300; ++i)
        names.push_back("n" + std::to_string(i % 100) + (i < 100 ? "x" : i < 200 ? "X" : "y"));
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < names.size(); ++i) {
            // The second pass runs backwards, so names return in another order than they were
            // first met.
            const std::string& name = names[pass ? names.size() - 1 - i : i];
            text += "<" + name + " " + name + "='" + name + "'/>";
        }
    }
    text += "</r>";
    XMLDocument document;
    for (int parse = 0; parse < 2; ++parse) {
        SCOPED_TRACE(parse);
        document.Parse(text.c_str());
        XMLElement* root = document.NextChildElement(nullptr);
        ASSERT_NE(nullptr, root);
        ASSERT_EQ(600, root->GetChildCount());
        for (int i = 0; i < 600; ++i) {
            // Mirrors the two passes: child 300 has name 299 and child 599 has name 0.
            const std::string& name = names[i < 300 ? i : 599 - i];
            auto* element = static_cast<XMLElement*>(root->GetChild(i));
            // Compared exactly, since n5x and n5X must not end up sharing one spelling.
            ASSERT_EQ(name, element->GetName().Text());
            ASSERT_EQ(1, element->GetAttributeCount());
            ASSERT_EQ(name, element->GetAttribute(0)->GetName().Text());
            ASSERT_EQ(name, AttributeValue(element, name.c_str()));
        }
    }
}

TEST(XMLTest, ValuesAndNamesChangeInPlaceAfterParsing) {
    Parsed parsed("<r k='v'><a>text</a></r>");
    XMLElement* root = parsed.Root();
    XMLNode* text = root->NextChildElement(nullptr)->GetChild(0);
    // Held by reference on purpose: SetValue has to change this very string, not put another in
    // its place.
    const String& value = text->GetValue();
    text->SetValue("changed");
    EXPECT_STREQ("changed", value.Text());  // the reference handed out follows the node
    XMLAttribute* k = root->FindAttribute("k");
    k->SetValue("w");
    // The blanks around the new name are dropped, and the attribute is found under it at once.
    k->SetName(" Key ");
    EXPECT_EQ(k, root->FindAttribute("KEY"));
    EXPECT_EQ("w", AttributeValue(root, "key"));
    root->SetName("Root");
    EXPECT_EQ(root, parsed.document.NextNamedChildElement(nullptr, "Root", 1));

    // A parse into an element with attributes merges them as a start tag's own do.
    root->Parse("<x KEY='1' n='2'/>");
    // KEY meets the existing Key, which keeps its spelling and takes the value 1; n is new, so
    // there are two.
    EXPECT_EQ(2, root->GetAttributeCount());
    EXPECT_STREQ("Key", root->GetAttribute(0)->GetName().Text());
    EXPECT_EQ("1", AttributeValue(root, "key"));
    EXPECT_EQ("2", AttributeValue(root, "n"));
}

TEST(XMLTest, CopiesIntoADocumentOutliveTheSource) {
    // Made with new so that it can be deleted before the copies are looked at.
    auto* source = new XMLDocument;
    source->Parse("<r a='1'><b>one</b><!--c--><b>two</b></r>");
    XMLDocument copy;
    source->CopyTo(&copy);
    std::unique_ptr<XMLNode> clone(source->Clone());
    // Taken while the source still exists; both copies are compared with this text after it is
    // gone.
    const std::string expected = Dump(source);
    delete source;
    EXPECT_EQ(expected, Dump(&copy));
    EXPECT_EQ(expected, Dump(clone.get()));
    // A document filled by CopyTo can be cleared and parsed into like one that was never copied
    // to.
    copy.Clear();
    EXPECT_EQ(0, copy.GetChildCount());
    copy.Parse("<again/>");
    EXPECT_EQ("again", Text(copy.NextChildElement(nullptr)));
}

TEST(XMLTest, ChildrenByIndexInNestedLoopsAndAfterRemovals) {
    std::string text = "<r>";
    for (int i = 0; i < 50; ++i) text += "<e i='" + std::to_string(i) + "'><x/><y/></e>";
    text += "</r>";
    Parsed parsed(text.c_str());
    XMLElement* root = parsed.Root();
    std::string seen, expected;
    for (int i = 0; i < 50; ++i) expected += "xy" + std::to_string(i) + ",";
    for (int i = 0; i < root->GetChildCount(); ++i) {
        auto* e = static_cast<XMLElement*>(root->GetChild(i));
        // These calls on the child fall between two calls on root, so looking up by index in one
        // node must not disturb the place reached in another.
        for (int j = 0; j < e->GetChildCount(); ++j) seen += e->GetChild(j)->GetValue().Text();
        seen += AttributeValue(e, "i") + ",";
        // Each e has two children, and an index past the last gives null.
        EXPECT_EQ(nullptr, e->GetChild(2));
    }
    EXPECT_EQ(expected, seen);
    // The higher index goes first, because removing child 0 moves the others down by one.
    // Afterwards 1 to 9 stand at 0 to 8, 11 stands at 9 and 49 at 47.
    delete root->GetChild(10);
    delete root->GetChild(0);
    ASSERT_EQ(48, root->GetChildCount());
    EXPECT_EQ("1", AttributeValue(static_cast<XMLElement*>(root->GetChild(0)), "i"));
    EXPECT_EQ("11", AttributeValue(static_cast<XMLElement*>(root->GetChild(9)), "i"));
    EXPECT_EQ("49", AttributeValue(static_cast<XMLElement*>(root->GetChild(47)), "i"));
    EXPECT_EQ(nullptr, root->GetChild(48));
}

TEST(XMLTest, AnAttributeMadeAloneReportsToItsOwner) {
    XMLDocument owner;
    // The attribute is not part of any element; the document given here only receives its error.
    XMLAttribute bad(&owner);
    // Without a '=' after the name the parse fails and returns null.
    EXPECT_EQ(nullptr, bad.Parse("name value"));
    EXPECT_EQ(XML::XML_ERROR_READING_ATTRIBUTES, owner.GetError());
    // An attribute also parses without an owner, and blanks around the '=' are allowed.
    XMLAttribute good;
    EXPECT_NE(nullptr, good.Parse("n = 'a &amp; b'"));
    EXPECT_STREQ("n", good.GetName().Text());
    EXPECT_STREQ("a & b", good.GetValue().Text());
}

TEST(XMLTest, LoadFileReadsThroughTheFileSystem) {
    testsupport::TestFileSystem fs;
    fs.Write("DATA/Ships.xml", "<Ships><Ship name='a'/></Ships>");
    fs.Write("DATA/empty.xml", "");
    // The explicit length of 5 keeps the leading zero byte. The file is therefore not empty, but
    // its text ends at once, which is why it gives another error than empty.xml below.
    fs.Write("DATA/zero.xml", std::string("\0<a/>", 5));
    ASSERT_EQ(1, fs.Mount());

    XMLDocument document("data\\ships.XML");
    EXPECT_EQ(1, document.LoadFile());
    // The name stays as the caller spelled it, although the file on disk is written differently.
    EXPECT_STREQ("data\\ships.XML", document.GetName().Text());
    EXPECT_EQ("a", AttributeValue(document.NextChildElement(nullptr)->NextChildElement(nullptr), "NAME"));
    // A second load starts from an empty tree.
    EXPECT_EQ(1, document.LoadFile());
    EXPECT_EQ(1, document.GetChildCount());

    const ErrorCase failures[] = {
        {"DATA/missing.xml", XML::XML_ERROR_OPENING_FILE},
        {"DATA/empty.xml", XML::XML_ERROR_OPENING_FILE},
        {"", XML::XML_ERROR_OPENING_FILE},
        {"DATA/zero.xml", XML::XML_ERROR_DOCUMENT_EMPTY},
    };
    // An empty path and an empty file both count as failing to open, the same as a missing file.
    for (const ErrorCase& c : failures) {
        XMLDocument failing;
        EXPECT_EQ(0, failing.LoadFile(c.text)) << c.text;
        EXPECT_EQ(c.error, failing.GetError()) << c.text;
    }
    EXPECT_STREQ("Failed to open file", XML::XMLErrorText[XML::XML_ERROR_OPENING_FILE]);
}

}  // namespace

namespace {

TEST(XMLTest, NestingDeeperThanAnyDataFails) {
    std::string deep;
    for (int i = 0; i < 1000; ++i) deep += "<a>";
    for (int i = 0; i < 1000; ++i) deep += "</a>";
    // A thousand levels, each closed again, must still parse without an error.
    XMLDocument ok;
    ok.Parse(deep.c_str());
    EXPECT_EQ(0, ok.GetError());

    std::string tooDeep;
    // A hundred times deeper, and with no end tags. Parse has to come back with an error that the
    // caller can read, which is the one for the content around a nested element.
    for (int i = 0; i < 100000; ++i) tooDeep += "<a>";
    XMLDocument failing;
    failing.Parse(tooDeep.c_str());
    EXPECT_EQ(XML::XML_ERROR_READING_ELEMENT_VALUE, failing.GetError());
}

}  // namespace
