// The alert popup over a screen: the code each button position sends, the
// sign-in and not-now buttons, and the popup animating in and out.
#include "lobby/AlertUI.h"
#include "tests/lobby/dashboard_fixture.h"

namespace lobbytest {
namespace {

using Alert = DashboardFixture;

TEST_F(Alert, AlertCodes) {
  Open();
  struct Case {
    int position;
    const char* code;
  };
  // Positions 0 and 2 share "no", while 4, 7 and 8 give an empty string rather than a null, which
  // EXPECT_STREQ would tell apart.
  for (const Case c : {Case{0, "no"}, Case{1, "leave"}, Case{2, "no"}, Case{3, "free"}, Case{4, ""},
                       Case{5, "gsign"}, Case{6, "gcancel"}, Case{7, ""}, Case{8, ""}})
    EXPECT_STREQ(AlertUI::ButtonCode(c.position), c.code);

  AlertUI* a = ShowAlert(Find("Dashboard"), "T", "M");
  a->ShowButton(6);
  // Outlasts the entrance, which the next test finds complete 0.65 s after showing.
  h->advance(0.7);
  ASSERT_TRUE(h->tap("Dashboard/Alert/Popup/Btn6"));
  // The fallback of 1 makes a missing key fail here, so only a stored 0 passes.
  EXPECT_EQ(store().GetInt("playgames", 1), 0);
  h->advance(0.3);
  EXPECT_EQ(Find("Dashboard/Alert"), nullptr);

  h->fakes().network->on = false;
  a = ShowAlert(Find("Dashboard"), "T", "M");
  a->ShowButton(5);
  h->advance(0.7);
  // Counted before the tap, so a toast left from earlier can't pass for this one.
  const size_t toasts = Toasts().size();
  ASSERT_TRUE(h->tap("Dashboard/Alert/Popup/Btn5"));
  h->advance(0.1);
  ASSERT_EQ(Toasts().size(), toasts + 1);
  EXPECT_EQ(Toasts().back(), "Please check your internet connection!");
  // Even with the network off, the alert is gone 0.4 s after the tap.
  h->advance(0.3);
  EXPECT_EQ(Find("Dashboard/Alert"), nullptr);
}

TEST_F(Alert, AnimatesInAfterAFifthOfASecondAndOutOnStay) {
  Open();
  AlertUI* a = ShowAlert(Find("Dashboard"), "T", "M");
  a->ShowButton(AlertUI::kStayPosition);
  eng::Node* alert = Find("Dashboard/Alert");
  ASSERT_NE(alert, nullptr);
  h->advance(0.15);
  EXPECT_EQ(Find("Dashboard/Alert/Popup")->local_scale.x, 0);  // waits 0.2 s first
  // 0.65 s in all: the 0.2 s wait leaves 0.45 s for the popup to reach full size.
  h->advance(0.5);
  EXPECT_FLOAT_EQ(Find("Dashboard/Alert/Popup")->local_scale.x, 1);
  EXPECT_FLOAT_EQ(alert->opacity, 1);

  ASSERT_TRUE(h->tap("Dashboard/Alert/Popup/Btn2"));  // stay
  h->advance(0.3);
  EXPECT_EQ(Find("Dashboard/Alert"), nullptr);
}

}  // namespace
}  // namespace lobbytest
