// The shared XML reader and writer: damaged documents, which node is the
// root, what is kept of deep nesting, and the exact written layout.
#include "Shallow_Xml.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

QString Root_Value(const Xml_Node& root, const char* group, const char* value)
{
    const Xml_Node* g = root.First_Child(QLatin1String(group));
    const Xml_Node* v = g ? g->First_Child(QLatin1String(value)) : nullptr;
    return v ? v->All_Text() : QStringLiteral("<none>");
}

} // namespace

TEST(Shallow_Xml, Damaged_Documents_Fail_With_Line_And_Column)
{
    const struct
    {
        const char* Name;
        // The last row opens 100000 elements and closes none. It has to come back as an ordinary
        // error, which a reader that calls itself once per level might not manage before its stack
        // runs out.
        QByteArray Document;
        int Line;
    } cases[] = {
        {"empty document", "", 1},
        {"only blanks", "  \n ", 2},
        {"not XML at all", "Conf_Settings lastproj", 1},
        {"unclosed root", "<a>\n<b>1</b>\n", 3},
        {"end tag of another element", "<a>\n<b>1</c>\n</a>", 2},
        {"second root", "<a/>\n<b/>", 2},
        {"text after the root", "<a/>\nx", 2},
        {"undeclared entity", "<a>\n\n&nbsp;</a>", 3},
        {"character reference XML cannot hold", "<a>&#1;</a>", 1},
        {"raw control character", "<a>\x01</a>", 1},
        {"unquoted attribute", "<a\nb=1/>", 2},
        {"unclosed comment", "<a/><!-- x", 1},
        {"lone less-than in text", "<a>1 < 2</a>", 1},
        {"broken UTF-8", "<a>\xC3\x28</a>", 1},
        {"cut inside a start tag", "<a><b", 1},
        {"cut inside deep nesting", QByteArray("<n>").repeated(100000), 1},
    };
    for (const auto& c : cases) {
        const Result<Xml_Node> read = Read_Shallow_Xml(c.Document, Xml_Root::First_Element);
        ASSERT_FALSE(read.Is_Ok()) << c.Name;
        // The column just has to be a number, and some text has to follow the position; the
        // wording of the reason is left open.
        const QRegularExpression shape(QStringLiteral("^line (\\d+), column (\\d+): \\S"));
        const QRegularExpressionMatch match = shape.match(read.Error_Message());
        ASSERT_TRUE(match.hasMatch()) << c.Name << ": " << read.Error_Message().toStdString();
        EXPECT_EQ(match.captured(1).toInt(), c.Line) << c.Name << ": " << read.Error_Message().toStdString();
    }
}

TEST(Shallow_Xml, Error_Message_Takes_The_Callers_Shape)
{
    // In the caller's shape %1 is the line, %2 the column and %3 the reason, in whatever order
    // they are placed. Here the reason comes first and the position ends the message.
    const Result<Xml_Node> read =
        Read_Shallow_Xml("<a>\n</b>", Xml_Root::First_Node, QStringLiteral("%3 (%1:%2)"));
    ASSERT_FALSE(read.Is_Ok());
    EXPECT_TRUE(read.Error_Message().endsWith(QStringLiteral(" (2:4)")))
        << read.Error_Message().toStdString();
}

TEST(Shallow_Xml, Root_Is_The_First_Node_Or_The_First_Element)
{
    const QByteArray body = "<R><g><v>1</v></g></R>";
    const struct
    {
        const char* Name;
        QByteArray Document;
        QString First_Node; // the value found under each rule
        // Whatever stands ahead of the element is passed over, so each row finds the value.
        QString First_Element;
    } cases[] = {
        {"root alone", body, "1", "1"},
        {"blanks around the root", "\r\n " + body + "\n<!-- after -->\n", "1", "1"},
        {"declaration first", "<?xml version=\"1.0\"?>" + body, "<none>", "1"},
        {"comment first", "<!-- saved -->" + body, "<none>", "1"},
        {"instruction first", "<?x y?>" + body, "<none>", "1"},
        {"document type first", "<!DOCTYPE R>" + body, "<none>", "1"},
    };
    for (const auto& c : cases) {
        const Result<Xml_Node> node_rule = Read_Shallow_Xml(c.Document, Xml_Root::First_Node);
        const Result<Xml_Node> element_rule = Read_Shallow_Xml(c.Document, Xml_Root::First_Element);
        // Both reads are checked before either value is used, as a failed one has no tree to look
        // into.
        ASSERT_TRUE(node_rule.Is_Ok() && element_rule.Is_Ok()) << c.Name;
        EXPECT_EQ(Root_Value(node_rule.Value(), "g", "v"), c.First_Node) << c.Name;
        EXPECT_EQ(Root_Value(element_rule.Value(), "g", "v"), c.First_Element) << c.Name;
    }
}

TEST(Shallow_Xml, Keeps_Children_In_Order_With_The_First_Of_A_Name_Found)
{
    const Result<Xml_Node> read = Read_Shallow_Xml("<R><g><v>1</v><v>2</v></g><g><v>3</v></g><x:g>4</x:g>"
                                                   "<h>a<!--c--> <?p d?><e>b</e></h></R>",
                                                   Xml_Root::First_Node);
    ASSERT_TRUE(read.Is_Ok()) << read.Error_Message().toStdString();
    const Xml_Node& root = read.Value();
    // There are two g and two v in the first g; the lookup has to settle on the first of each.
    EXPECT_EQ(Root_Value(root, "g", "v"), QStringLiteral("1"));
    ASSERT_EQ(root.Children_Named(u"g").size(), 2u);
    EXPECT_EQ(root.Children_Named(u"g")[1]->All_Text(), QStringLiteral("3"));
    EXPECT_EQ(root.First_Child(u"x:g")->All_Text(), QStringLiteral("4")); // prefixes are part of names

    const Xml_Node& h = *root.First_Child(u"h");
    // The children of h are the text a, the comment, a single blank, the instruction and the
    // element e. The comment parts the a from the blank, so the blank is a node of its own.
    ASSERT_EQ(h.Children.size(), 5u);
    EXPECT_EQ(h.Children[0].Type, Xml_Node::Kind::Text);
    EXPECT_EQ(h.Children[1].Type, Xml_Node::Kind::Comment);
    EXPECT_EQ(h.Children[1].Text, QStringLiteral("c"));
    EXPECT_TRUE(h.Children[2].Is_Whitespace);
    EXPECT_EQ(h.Children[3].Type, Xml_Node::Kind::Processing_Instruction);
    EXPECT_EQ(h.Children[3].Text, QStringLiteral("d"));
    EXPECT_TRUE(h.Holds_Elements());
    // The text of a and e is joined with the blank between them; the comment c and the
    // instruction's d add nothing.
    EXPECT_EQ(h.All_Text(), QStringLiteral("a b"));
    // Own text also leaves out the b, which belongs to the child e.
    EXPECT_EQ(h.Own_Text(), QStringLiteral("a")); // the blank run is layout
}

TEST(Shallow_Xml, Nesting_Below_The_Kept_Levels_Keeps_Only_Its_Text)
{
    // Deep enough that building or destroying one nested node per level by recursion could exhaust
    // the stack.
    const int levels = 100000;
    const QByteArray deep = QByteArray("<n>").repeated(levels) + "x" + QByteArray("</n>").repeated(levels);
    const Result<Xml_Node> read =
        Read_Shallow_Xml("<R><g><e><v>a" + deep + "b</v></e></g><after>1</after></R>", Xml_Root::First_Node);
    ASSERT_TRUE(read.Is_Ok()) << read.Error_Message().toStdString();
    // R, g, e and v are the four levels above the nesting; the first n, on the fifth, still
    // appears by name.
    const Xml_Node& v = *read.Value().First_Child(u"g")->First_Child(u"e")->First_Child(u"v");
    EXPECT_EQ(v.All_Text(), QStringLiteral("axb"));
    // The text a, the first n and the text b: what stands around the deep part stays in its place.
    ASSERT_EQ(v.Children.size(), 3u);
    const Xml_Node& first_hidden = v.Children[1];
    EXPECT_EQ(first_hidden.Name, QStringLiteral("n"));
    ASSERT_EQ(first_hidden.Children.size(), 1u); // the text of all levels below, nothing else
    EXPECT_EQ(first_hidden.Children[0].Text, QStringLiteral("x"));
    // Found as a child of R, which shows that the reader counted its way back up through all the
    // end tags.
    EXPECT_EQ(read.Value().First_Child(u"after")->All_Text(), QStringLiteral("1"));
}

TEST(Shallow_Xml, Writer_Layout_And_Escaping)
{
    Xml_Writer writer;
    writer.Start_Element("R");
    writer.Text_Element("a", QStringLiteral("x&y<z>\"q\" 'r'"));
    writer.Text_Element("empty", QString());
    writer.Text_Element("only_control", QStringLiteral("\x01\x1b"));
    // An element that ends without content is written as <list/>, the same form an empty text
    // gets.
    writer.Start_Element("list");
    writer.End_Element();
    writer.Start_Element("g");
    // The CR has to go out as &#13;, because an XML reader turns a raw CR LF into a single LF. The
    // line feed and the tab can stay as they are.
    writer.Text_Element("cr", QStringLiteral("1\r\n2\t3"));
    // U+0001 and U+FFFE are not allowed in XML 1.0 and are dropped. U+1F600, a surrogate pair in
    // the QString, comes out as the four UTF-8 bytes F0 9F 98 80.
    writer.Text_Element("odd", QString::fromUtf16(u"P\u00fc\u0001f\uFFFE\U0001F600"));
    writer.End_Element();
    writer.End_Element();
    // XML forbids a double dash inside a comment and a dash right before its end, so a blank is
    // put after the first dash of the pair and after the last one.
    writer.Comment(QStringLiteral("SW--VERSION -"));
    EXPECT_EQ(writer.Bytes().toStdString(),
              QByteArray("<R><a>x&amp;y&lt;z&gt;\"q\" 'r'</a><empty/><only_control/><list/>"
                         "<g><cr>1&#13;\n2\t3</cr><odd>P\xC3\xBC"
                         "f\xF0\x9F\x98\x80</odd></g></R><!--SW- -VERSION - -->")
                  .toStdString());
}

TEST(Shallow_Xml, Written_Text_Reads_Back_Unchanged)
{
    // Each text holds something a round trip can lose: no content at all, blanks at the edges,
    // markup and the ]]> that may not stand raw in text, carriage returns, and characters beyond
    // ASCII.
    const QString texts[] = {
        QString(),
        QStringLiteral("  blanks  "),
        QStringLiteral("a&b<c>d]]>e"),
        QStringLiteral("CR\rLF\nCRLF\r\nTab\t"),
        QString::fromUtf16(u"Pr\u00fcfung \U0001F600"),
    };
    for (const QString& text : texts) {
        Xml_Writer writer;
        writer.Start_Element("R");
        writer.Text_Element("v", text);
        writer.End_Element();
        const Result<Xml_Node> read = Read_Shallow_Xml(writer.Bytes(), Xml_Root::First_Node);
        ASSERT_TRUE(read.Is_Ok()) << read.Error_Message().toStdString();
        // The child is used without a null check, so even the empty text, written as <v/>, has to
        // come back as a node.
        EXPECT_EQ(read.Value().First_Child(u"v")->All_Text(), text) << text.toStdString();
    }
}
