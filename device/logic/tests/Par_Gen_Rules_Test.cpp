// The checks before saving: which rule fails first for a given set of values.
#include "Par_Gen_Rules.h"
#include <functional>
#include <gtest/gtest.h>

namespace {

// Table-driven checks of First_Failing_Rule: a case edits a fresh set of default values, and the
// parameterized test compares the first failure reported with the message and field the case
// expects. Because a single failure comes back, cases that break two rules at once pin down the
// order of the checks. Cases that expect to pass mark where a rule stops applying, often by
// changing just the device type or one switch of a failing case.
struct Rule_Case
{
    const char* Name;
    std::function<void(Par_Gen_Values&)> Set; // applied to the missing-file defaults (type 1)
    int Message_Index;                        // 0: passes
    // The time-out cases with message 497 leave this out and rely on the default; passing cases
    // never compare it.
    Par_Gen_Field Field = Par_Gen_Field::Port_Master_TO;
};

class Rule_Table : public ::testing::TestWithParam<Rule_Case>
{};

TEST_P(Rule_Table, First_Failing_Rule_Gives_Its_Message)
{
    Par_Gen_Values v = Par_Gen_Missing_File_Defaults();
    GetParam().Set(v);
    const auto failure = First_Failing_Rule(v);
    if (GetParam().Message_Index == 0) {
        // The streamed text is evaluated only when the expectation fails, so the optional is
        // dereferenced only while it holds a value.
        EXPECT_FALSE(failure.has_value()) << "message " << failure->Message_Index;
        return;
    }
    // Must be an ASSERT: it leaves the test before the lines below dereference an empty optional.
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->Message_Index, GetParam().Message_Index);
    // Rule numbers run in step with the messages, 491 lower: message 492 is rule 1 and 509 is rule
    // 18.
    EXPECT_EQ(failure->Rule, GetParam().Message_Index - 491);
    EXPECT_EQ(failure->Field, GetParam().Field);
}

using F = Par_Gen_Field;

const Rule_Case Rule_Cases[] = {
    {"defaults_pass", [](Par_Gen_Values&) {}, 0},
    {"slave1_even_2stop_on_type1",
     [](Par_Gen_Values& v) {
         v.Port_1_Par = 1;
         v.Port_1_StopBits = 1;
     },
     492, F::Port_1_StopBits},
    {"slave1_even_2stop_on_type0_passes",
     [](Par_Gen_Values& v) {
         // Same port values as the case before; only the type differs, so rule 492 must not fire
         // on type 0.
         v.Device_Type_Type = 0;
         v.Port_1_Par = 1;
         v.Port_1_StopBits = 1;
     },
     0},
    {"slave0_odd_2stop_on_type2",
     [](Par_Gen_Values& v) {
         v.Device_Type_Type = 2;
         v.Port_0_Par = 2;
         v.Port_0_StopBits = 1;
     },
     493, F::Port_0_StopBits},
    {"slave0_none_2stop_on_type2_passes",
     [](Par_Gen_Values& v) {
         // Parity stays at its default here: the stop bits alone don't trigger 493.
         v.Device_Type_Type = 2;
         v.Port_0_StopBits = 1;
     },
     0},
    {"type0_master_rs485_slave0_2stop",
     [](Par_Gen_Values& v) {
         // No parity is set, yet this fails: on type 0 the stop bits of port 0 are enough once
         // Port_Master_Serial is 1. With that left at its default, the same stop bits pass further
         // down.
         v.Device_Type_Type = 0;
         v.Port_Master_Serial = 1;
         v.Port_0_StopBits = 1;
     },
     494, F::Port_0_StopBits},
    {"type0_master_rs485_odd_2stop_passes",
     [](Par_Gen_Values& v) {
         v.Device_Type_Type = 0;
         v.Port_Master_Serial = 1;
         v.Port_Master_Par = 2;
         v.Port_Master_StopBits = 1;
     },
     0},
    {"type0_master_rs232_2stop",
     [](Par_Gen_Values& v) {
         v.Device_Type_Type = 0;
         v.Port_Master_StopBits = 1;
     },
     496, F::Port_Master_StopBits},
    {"type0_master_rs232_slave0_2stop_passes",
     [](Par_Gen_Values& v) {
         v.Device_Type_Type = 0;
         v.Port_0_StopBits = 1;
     },
     0},
    {"type1_master_even_2stop",
     [](Par_Gen_Values& v) {
         v.Port_Master_Par = 1;
         v.Port_Master_StopBits = 1;
     },
     495, F::Port_Master_StopBits},
    {"type1_master_rs232_2stop_none_passes", [](Par_Gen_Values& v) { v.Port_Master_StopBits = 1; }, 0},
    {"type2_slave1_and_master_both_wrong_only_492",
     [](Par_Gen_Values& v) {
         // Port 1 and the master port both get parity with stop bits 1; the result must name port
         // 1.
         v.Device_Type_Type = 2;
         v.Port_1_Par = 2;
         v.Port_1_StopBits = 1;
         v.Port_Master_Par = 1;
         v.Port_Master_StopBits = 1;
     },
     492, F::Port_1_StopBits},
    {"time_out_65000_passes", [](Par_Gen_Values& v) { v.Port_Master_TO = "65000"; }, 0},
    {"time_out_0_passes", [](Par_Gen_Values& v) { v.Port_Master_TO = "0"; }, 0},
    {"time_out_65001", [](Par_Gen_Values& v) { v.Port_Master_TO = "65001"; }, 497},
    {"time_out_minus_1", [](Par_Gen_Values& v) { v.Port_Master_TO = "-1"; }, 497},
    {"time_out_empty", [](Par_Gen_Values& v) { v.Port_Master_TO = ""; }, 497},
    {"time_out_with_blank", [](Par_Gen_Values& v) { v.Port_Master_TO = "6 5"; }, 497},
    {"time_out_abc_on_type0",
     [](Par_Gen_Values& v) {
         // The time-out is checked on type 0 too, unlike the Ethernet values.
         v.Device_Type_Type = 0;
         v.Port_Master_TO = "abc";
     },
     497},
    {"ip3_256_on_type1", [](Par_Gen_Values& v) { v.Ethernet_IP[2] = "256"; }, 500, F::Ethernet_IP3},
    {"ip3_256_on_type0_passes",
     [](Par_Gen_Values& v) {
         v.Device_Type_Type = 0;
         v.Ethernet_IP[2] = "256";
     },
     0},
    {"ip1_and_mask_wrong_ip_first",
     [](Par_Gen_Values& v) {
         // The address is checked before the mask, so the bad mask byte set here stays unreported.
         // Array indexes start at 0 and field names at 1: index 3 is Ethernet_IP4, message 498 + 3
         // = 501.
         v.Ethernet_SM[0] = "x";
         v.Ethernet_IP[3] = "-1";
     },
     501, F::Ethernet_IP4},
    {"mask2_on_type2",
     [](Par_Gen_Values& v) {
         v.Device_Type_Type = 2;
         v.Ethernet_SM[1] = "300";
     },
     503, F::Ethernet_SM2},
    {"mask4_empty", [](Par_Gen_Values& v) { v.Ethernet_SM[3] = ""; }, 505, F::Ethernet_SM4},
    {"gateway_clear_999_passes", [](Par_Gen_Values& v) { v.Ethernet_GAT[0] = "999"; }, 0},
    {"gateway_ticked_999",
     [](Par_Gen_Values& v) {
         // The gateway bytes count only with this flag set; the case above holds the same 999
         // without it and passes.
         v.Ethernet_EN_GAT = true;
         v.Ethernet_GAT[0] = "999";
     },
     506, F::Ethernet_GAT1},
    {"gateway_ticked_byte4",
     [](Par_Gen_Values& v) {
         v.Ethernet_EN_GAT = true;
         v.Ethernet_GAT[3] = "256";
     },
     509, F::Ethernet_GAT4},
    {"gateway_ticked_on_type0_passes",
     [](Par_Gen_Values& v) {
         // Type 0 skips the gateway check even with the flag set.
         v.Device_Type_Type = 0;
         v.Ethernet_EN_GAT = true;
         v.Ethernet_GAT[0] = "999";
     },
     0},
    {"line_rule_before_time_out",
     [](Par_Gen_Values& v) {
         // Two rules are broken: the port 0 line settings (493) must be reported ahead of the
         // time-out (497).
         v.Port_Master_TO = "x";
         v.Port_0_Par = 1;
         v.Port_0_StopBits = 1;
     },
     493, F::Port_0_StopBits},
    {"time_out_before_ethernet",
     [](Par_Gen_Values& v) {
         v.Port_Master_TO = "x";
         v.Ethernet_IP[0] = "x";
     },
     497},
};

// The case name becomes part of the test name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, Rule_Table, ::testing::ValuesIn(Rule_Cases),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
