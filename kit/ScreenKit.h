// The screen kit: the pieces every screen template is built from. A screen
// is one controller plus one template function that calls these; nothing
// here knows a screen. Canvas units (1280x720, origin in the middle, y up);
// pictures are looked up by name in "UI/" (the list is kit/Pictures.h).
//
// Touch rules the kit keeps: a button's node has raycast set and a Button;
// a picture or text takes no touches unless asked; a popup's dim layer takes
// every touch under the popup.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/behaviour.h"
#include "platform/components.h"
#include "platform/node.h"
#include "platform/sprite.h"
#include "platform/types.h"

namespace kit {

using eng::Node;
using eng::Vec2;
using eng::Vec3;

inline const eng::Color kGold = eng::Color::rgba8(255, 214, 92);
inline const eng::Color kDark = eng::Color::rgba8(20, 24, 30);

// A picture of "UI/" by name; null (with a log line once per name) when the
// art lacks it, so a missing picture draws nothing rather than failing.
eng::SpritePtr UISprite(std::string_view name);

// An empty node: a group, an anchor or a layout box.
Node* Box(Node* parent, std::string_view name, Vec3 pos, Vec2 size);
// A picture (sprite may be null: a node that only tints a white quad, or
// whose picture is set later).
eng::ImageView* Picture(Node* parent, std::string_view name, Vec3 pos, Vec2 size, const char* sprite,
                        eng::Color tint = eng::Color::white());
// A panel: a picture that swallows touches, so nothing under it is hit.
eng::ImageView* Panel(Node* parent, std::string_view name, Vec3 pos, Vec2 size, const char* sprite = "panel");
// A label, and a label added to an existing node.
eng::Text* Label(Node* parent, std::string_view name, Vec3 pos, Vec2 size, const std::string& text, float font,
                 eng::Color color = eng::Color::white(), bool bold = false,
                 eng::TextAlign align = eng::TextAlign::Center);
eng::Text* AddLabel(Node* n, const std::string& text, float font, eng::Color color = eng::Color::white(),
                    bool bold = false);
// A button with an optional label on its picture. The click handler is the
// screen's code handler with the button's code bound in.
eng::Button* LabelButton(Node* parent, std::string_view name, Vec3 pos, Vec2 size, const char* sprite,
                         const std::string& label, float font, std::function<void()> on_click);

// Buttons that look off while they cannot be pressed: a button's picture
// and label are dimmed while it is not interactable, whoever switched it.
// One watcher on a node above them (a panel) for all its buttons.
class OffLook : public eng::Behaviour {
 public:
  void Update() override;
  struct Watched {
    eng::Button* button;
    eng::ImageView* picture;
    eng::Text* label;
    int shown = -1;  // the look drawn: 1 on, 0 off, -1 none yet
  };
  std::vector<Watched> buttons;
};
// The buttons (under host) look off while not interactable.
void DimWhenOff(Node* host, const std::vector<eng::Button*>& buttons);

// A horizontal slider: Track (raycast; a press or a drag sets the value from
// the pointer's x) with its Groove picture, Fill (the track's filled part, fill amount follows the
// value), Handle (follows the value). Arrow keys and the mouse wheel reach it
// through the key focus (kit/KeyFocus.h).
struct SliderParts {
  eng::Slider* slider = nullptr;  // on the slider's root node
  Node* track = nullptr;
  eng::ImageView* fill = nullptr;
  Node* handle = nullptr;
};
SliderParts MakeSlider(Node* parent, std::string_view name, Vec3 pos, Vec2 size, float min, float max,
                       bool whole_numbers);
// Moves the fill and the handle to the slider's value (the kit's own
// changes do it: the track's drags, SetSliderValue; call it after setting
// the value, min or max by hand).
void SyncSlider(const SliderParts& parts);
// The parts of a slider MakeSlider made, found from its Slider.
SliderParts PartsOf(eng::Slider* slider);
// Sets the value as a drag would (the change event fires) and moves the parts along.
void SetSliderValue(eng::Slider* slider, float value);
// Steps the value: by 1 with whole numbers, else by a tenth of the range (keys, the mouse wheel).
void StepSlider(eng::Slider* slider, int steps);

// A vertical scrolling list: Viewport (clips its children: RectMask; takes
// drags and the mouse wheel) holding Content, whose children are the rows,
// laid out top-down by LayoutRows. Bar is the scrollbar (value 0 top .. 1
// bottom), hidden while everything fits.
// Drags (and the mouse wheel, through the front end) move the content of a
// scrolling list; the content's y offset stays between 0 (top) and the part
// that does not fit.
class ScrollView : public eng::Behaviour {
 public:
  Node* content = nullptr;
  ScrollView() { has_update = false; }
  void scroll_to(float offset);  // content's y offset, clamped
  void scroll_by(float dy) { scroll_to((content ? content->local_position.y : 0) + dy); }
  void clamp() { scroll_by(0); }
  float max_offset() const;
  bool OnBeginDrag(const eng::PointerEvent& e) override;
  bool OnDrag(const eng::PointerEvent& e) override;
  bool OnEndDrag(const eng::PointerEvent& e) override;

 private:
  float last_y_ = 0;
};

struct ScrollList {
  Node* viewport = nullptr;
  Node* content = nullptr;
  eng::Scrollbar* bar = nullptr;
};
ScrollList MakeScrollList(Node* parent, std::string_view name, Vec3 pos, Vec2 size);
// Stacks the active rows of content from the top with gap units between
// them, sizes content to fit, and keeps the scroll position in range.
void LayoutRows(const ScrollList& list, float gap = 8);
// Scrolls so that row (a child of content) is fully in view.
void ScrollIntoView(const ScrollList& list, Node* row);

// A popup: Root (full canvas, a fading group that starts at opacity 0),
// Dim (takes every touch under the popup), Panel (the popup's picture, starts
// at scale 0) and, when close_code is set, CloseBtn at the panel's top right
// corner (scale 0). Open/Close play the standard popup animation on them.
struct PopupParts {
  Node* root = nullptr;
  Node* dim = nullptr;
  Node* panel = nullptr;
  Node* closeBtn = nullptr;
};
PopupParts MakePopupRoot(Node* parent, std::string_view name, Vec2 panel_size, const char* panel_sprite,
                         std::function<void()> on_close = nullptr);
// Panel to 1 in 0.4 s easeOutBack, then the close button to 1 in 0.5 s
// easeOutBack; the root's opacity 0 -> 1 in 0.2 s.
void OpenPopup(const PopupParts& p);

}  // namespace kit
