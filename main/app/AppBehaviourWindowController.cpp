/*
 * Builds and runs the window that sets the menu behaviour for all apps and for single ones.
 * Controls send action names with themselves as sender; performAction routes each to a handler,
 * which recovers a choice from the sender's tag or represented object, has the model store it, and
 * redraws the controls from the stored settings. The views therefore hold no choices of their own.
 * Rows are built by reloadRows without their current state, so refreshRows must follow it.
 * Controls and completions hold the controller weakly, so one that is gone is not called.
 */
#include "main/app/AppBehaviourWindowController.h"

#include <algorithm>
#include <any>

#include "host/core/DispatchQueue.h"
#include "host/gfx/Font.h"
#include "host/ui/Alert.h"
#include "host/ui/Application.h"
#include "host/ui/Box.h"
#include "host/ui/LayoutConstraint.h"
#include "host/ui/OpenPanel.h"
#include "host/workspace/Bundle.h"
#include "main/app/AppBehaviourApplications.h"
#include "main/settings/AppClassification.h"
#include "main/support/Views.h"

namespace velmora {
namespace {

using host::ui::LayoutAttribute;
using host::ui::LayoutConstraint;
using host::ui::LayoutOrientation;

// Each name is given to the controls in buildWindow or reloadRows and must be known to both
// respondsToAction and performAction; a new action needs all of these.
constexpr const char* kAllAppsChosen = "allAppsBehaviourChosen:";
constexpr const char* kAppChosen = "appBehaviourChosen:";
constexpr const char* kAddChosen = "addApplicationChosen:";
constexpr const char* kRemoveChosen = "removeManualApplicationChosen:";

std::shared_ptr<host::ui::StackView> verticalStack(double spacing) {
  auto stack = std::make_shared<host::ui::StackView>();
  stack->orientation = LayoutOrientation::vertical;
  stack->alignment = host::ui::StackViewAlignment::leading;
  stack->spacing = spacing;
  stack->translatesAutoresizingMaskIntoConstraints = false;
  return stack;
}

// The inset is negated at the trailing and bottom edges, where moving inwards lowers the
// coordinate: with 20 in a container 520 wide, the view runs from 20 to 500.
void pinToEdges(const std::shared_ptr<host::ui::View>& view, const std::shared_ptr<host::ui::View>& container,
                double inset) {
  LayoutConstraint::activate({
      LayoutConstraint::make(view, LayoutAttribute::leading, container, LayoutAttribute::leading, inset),
      LayoutConstraint::make(view, LayoutAttribute::trailing, container, LayoutAttribute::trailing, -inset),
      LayoutConstraint::make(view, LayoutAttribute::top, container, LayoutAttribute::top, inset),
      LayoutConstraint::make(view, LayoutAttribute::bottom, container, LayoutAttribute::bottom, -inset),
  });
}

}  // namespace

// Builds no window here: buildWindow takes weak_from_this, which is empty until a shared pointer
// owns the object, so the controls would have no target.
AppBehaviourWindowController::AppBehaviourWindowController() = default;

bool AppBehaviourWindowController::respondsToAction(std::string_view action) const {
  return action == kAllAppsChosen || action == kAppChosen || action == kAddChosen || action == kRemoveChosen;
}

void AppBehaviourWindowController::performAction(std::string_view action,
                                                 const std::shared_ptr<host::ui::Object>& sender) {
  if (action == kAllAppsChosen)
    allAppsBehaviourChosen(sender);
  else if (action == kAppChosen)
    appBehaviourChosen(sender);
  else if (action == kAddChosen)
    addApplicationChosen();
  else if (action == kRemoveChosen)
    removeManualApplicationChosen(sender);
}

void AppBehaviourWindowController::buildWindow() {
  // Both show and reloadRows call this, and a second pass would double the radio buttons and
  // replace the window, so only the first call builds.
  if (built_) return;
  built_ = true;
  using namespace host::ui;
  window_ = std::make_shared<Window>(host::gfx::Rect{0, 0, 520, 620},
                                     WindowStyleMask::titled | WindowStyleMask::closable | WindowStyleMask::resizable,
                                     BackingStoreType::buffered, false);
  window_->title = "Context Menu Priority";
  // The window is kept after closing, as later calls of show bring the same one forward.
  window_->releasedWhenClosed = false;
  window_->minSize = {440, 400};
  window_->center();

  auto content = std::make_shared<View>();
  window_->setContentView(content);
  auto stack = verticalStack(10);
  content->addSubview(stack);
  pinToEdges(stack, content, 20);

  auto heading = TextField::labelWithString("All Apps");
  heading->font = host::gfx::Font::systemFont(15, host::gfx::FontWeight::bold);
  stack->addArrangedSubview(heading);

  auto radios = verticalStack(5);
  // A weak target avoids an ownership cycle, since the controller itself holds the buttons.
  const auto target = weak_from_this();
  const auto choices = allAppsBehaviourChoices();
  for (std::size_t i = 0; i < choices.size(); ++i) {
    auto radio = Button::radioButtonWithTitle(appBehaviourTitle(choices[i]), target, kAllAppsChosen);
    // The tag is the index in allAppsBehaviourChoices, which allAppsChoiceForTag turns back into
    // the behaviour; both sides must see the same order.
    radio->tag = static_cast<long>(i);
    radios->addArrangedSubview(radio);
    allAppsButtons.emplace_back(choices[i], radio);
  }
  stack->addArrangedSubview(radios);

  auto separator = std::make_shared<Box>();
  separator->boxType = BoxType::separator;
  separator->translatesAutoresizingMaskIntoConstraints = false;
  stack->addArrangedSubview(separator);
  equalWidths(separator, stack);

  rowsScrollView = std::make_shared<ScrollView>();
  rowsScrollView->translatesAutoresizingMaskIntoConstraints = false;
  rowsScrollView->hasVerticalScroller = true;
  rowsScrollView->autohidesScrollers = true;
  rowsScrollView->drawsBackground = false;
  rowsScrollView->borderType = BorderType::noBorder;
  auto document = std::make_shared<View>();
  document->translatesAutoresizingMaskIntoConstraints = false;
  rowsStack = verticalStack(7);
  document->addSubview(rowsStack);
  pinToEdges(rowsStack, document, 0);
  rowsScrollView->setDocumentView(document);
  stack->addArrangedSubview(rowsScrollView);
  equalWidths(rowsScrollView, stack);
  // The document is as wide as the scroll view, so rows scroll only vertically; its height follows
  // the rows pinned to its edges.
  equalWidths(document, rowsScrollView);
  LayoutConstraint::make(rowsScrollView, LayoutAttribute::height, LayoutRelation::greaterThanOrEqual, 180)
      ->setActive(true);
  // The rows take the height the window gives beyond the fixed parts, as a scroll view does.
  rowsScrollView->setContentHuggingPriority(LayoutPriorities::defaultLow - 1, LayoutOrientation::vertical);

  addApplicationButton = Button::buttonWithTitle("Add Application…", target, kAddChosen);
  addApplicationButton->bezelStyle = BezelStyle::rounded;
  addApplicationButton->toolTip = "Add an app bundle or executable from any folder.";
  stack->addArrangedSubview(addApplicationButton);
}

void AppBehaviourWindowController::show() {
  buildWindow();
  // The rows are rebuilt at each showing, so applications installed or started since the last one
  // can appear; the refreshes then fill in the stored choices.
  reloadRows();
  refreshAllAppsButtons();
  refreshRows();
  auto& application = host::ui::Application::shared();
  window_->makeKeyAndOrderFront();
  application.activate(true);
  std::weak_ptr<AppBehaviourWindowController> weakSelf = weak_from_this();
  // Put off to a later turn of the main queue, after the window has been ordered front; the weak
  // reference lets the controller go before then.
  host::core::DispatchQueue::main().async([weakSelf] {
    if (auto self = weakSelf.lock()) self->scrollRowsToTop();
  });
}

void AppBehaviourWindowController::scrollRowsToTop() {
  window_->contentView()->layoutSubtreeIfNeeded();
  rowsScrollView->scrollToDistance(0);
}

void AppBehaviourWindowController::reloadRows() {
  buildWindow();
  using namespace host::ui;
  // Leaving the arrangement and leaving the superview are separate steps; a view that did only the
  // first could stay visible behind the new rows.
  for (const auto& view : rowsStack->arrangedSubviews()) {
    rowsStack->removeArrangedSubview(view);
    view->removeFromSuperview();
  }
  appRows.clear();

  const auto manualPaths = manualApplicationPaths(loadManualApplications());
  const auto target = weak_from_this();
  for (const auto& application : listAppBehaviourApplications()) {
    const auto& identity = application.bundleIdentifier;
    const auto manual = manualPaths.find(identity);
    auto popup = std::make_shared<PopUpButton>(host::gfx::Rect{0, 0, 210, 21}, true);
    popup->bezelStyle = BezelStyle::rounded;
    popup->translatesAutoresizingMaskIntoConstraints = false;
    LayoutConstraint::make(popup, LayoutAttribute::width, 210)->setActive(true);
    popup->toolTip =
        manual != manualPaths.end() ? manual->second : "Change menu behaviour for " + application.name + ".";
    // In a pull-down button the first item serves as the title, so the name goes in before the
    // behaviours. It carries no selection, and refreshRows passes over it.
    popup->addItemWithTitle(application.name);
    for (const auto behaviour : allAppMenuBehaviours()) {
      auto item = MenuItem::make(appBehaviourTitle(behaviour), kAppChosen);
      item->target = target;
      // The item carries both identity and behaviour, so the handler needs no row and does not
      // depend on `appRows`.
      item->representedObject = AppBehaviourSelection{identity, behaviour};
      popup->menu()->addItem(item);
    }
    if (manual != manualPaths.end()) {
      popup->menu()->addItem(MenuItem::separatorItem());
      auto remove = MenuItem::make("Remove manually added application…", kRemoveChosen);
      remove->target = target;
      // A plain string here, against AppBehaviourSelection above: the type is what keeps the two
      // kinds of item apart when the handlers and refreshRows cast.
      remove->representedObject = identity;
      popup->menu()->addItem(remove);
    }

    auto label = TextField::labelWithString("");
    // The popup's width is fixed at 210, so in a narrow window the label is what gives way. Its
    // text is set by refreshRows.
    label->setContentCompressionResistancePriority(250, LayoutOrientation::horizontal);

    auto row = std::make_shared<StackView>();
    row->orientation = LayoutOrientation::horizontal;
    row->alignment = StackViewAlignment::centerY;
    row->spacing = 14;
    row->distribution = StackViewDistribution::fill;
    row->translatesAutoresizingMaskIntoConstraints = false;
    row->addArrangedSubview(popup);
    row->addArrangedSubview(label);
    rowsStack->addArrangedSubview(row);
    equalWidths(row, rowsStack);
    appRows.push_back({application, popup, label});
  }
}

void AppBehaviourWindowController::refreshAllAppsButtons() {
  const auto current = defaultAppMenuBehaviour();
  for (const auto& [behaviour, button] : allAppsButtons)
    button->state = behaviour == current ? host::ui::ControlStateValue::on : host::ui::ControlStateValue::off;
}

void AppBehaviourWindowController::refreshRows() {
  for (const auto& row : appRows) {
    const auto behaviour = applicationBehaviour(row.application.bundleIdentifier);
    row.currentLabel->stringValue = appBehaviourTitle(behaviour);
    for (const auto& item : row.popupButton->menu()->itemArray()) {
      // The cast gives null for the title, the separator and the remove item, so only behaviour
      // items get a mark.
      const auto* selection = std::any_cast<AppBehaviourSelection>(&item->representedObject);
      if (!selection) continue;
      item->state =
          selection->behaviour == behaviour ? host::ui::ControlStateValue::on : host::ui::ControlStateValue::off;
    }
  }
}

void AppBehaviourWindowController::allAppsBehaviourChosen(const std::shared_ptr<host::ui::Object>& sender) {
  const auto* control = dynamic_cast<const host::ui::Control*>(sender.get());
  const auto behaviour = control ? allAppsChoiceForTag(control->tag) : std::nullopt;
  // The radio buttons show the stored choice until the change is confirmed.
  refreshAllAppsButtons();
  if (behaviour) confirmAllAppsBehaviour(*behaviour);
}

void AppBehaviourWindowController::confirmAllAppsBehaviour(AppMenuBehaviour behaviour) {
  const std::string title = appBehaviourTitle(behaviour);
  auto alert = std::make_shared<host::ui::Alert>();
  alert->alertStyle = host::ui::AlertStyle::Warning;
  alert->messageText = "Change all apps to “" + title + "”?";
  alert->informativeText = "This will change every app to “" + title + "” and remove all individual app choices.";
  alert->addButton("Change All Apps");
  alert->addButton("Cancel");
  std::weak_ptr<AppBehaviourWindowController> weakSelf = weak_from_this();
  // Shared by the sheet and the modal run below. Any answer but the first button, Change All Apps,
  // leaves the settings untouched.
  auto completion = [weakSelf, behaviour](int response) {
    if (response != host::ui::Alert::firstButtonReturn) return;
    if (auto self = weakSelf.lock()) self->applyAllAppsBehaviour(behaviour);
  };
  if (window_)
    alert->beginSheetModalForWindow(window_, completion);
  else
    completion(alert->runModal());
}

void AppBehaviourWindowController::applyAllAppsBehaviour(AppMenuBehaviour behaviour) {
  // The qualifier is needed: unqualified, the name would find this member function, which hides
  // the free one. The model writes first, as both refreshes read the stored settings.
  const bool effective = velmora::applyAllAppsBehaviour(behaviour);
  if (onEffectiveVelmoraEnabledChanged) onEffectiveVelmoraEnabledChanged(effective);
  refreshAllAppsButtons();
  refreshRows();
}

void AppBehaviourWindowController::appBehaviourChosen(const std::shared_ptr<host::ui::Object>& sender) {
  const auto* item = dynamic_cast<const host::ui::MenuItem*>(sender.get());
  const auto* selection = item ? std::any_cast<AppBehaviourSelection>(&item->representedObject) : nullptr;
  if (!selection) return;
  const bool enabled = applyAppBehaviour(selection->bundleIdentifier, selection->behaviour);
  // The listener gets the stored flag, which may differ from the effective state: ignoring an
  // application leaves a switched-off flag off.
  if (onEffectiveVelmoraEnabledChanged) onEffectiveVelmoraEnabledChanged(enabled);
  refreshRows();
}

void AppBehaviourWindowController::addApplicationChosen() {
  if (!window_) return;
  auto panel = host::ui::OpenPanel::openPanel();
  panel->title = "Add Application";
  panel->message =
      "Choose an application or its executable, including apps outside Applications. Use Go to Folder (⌘⇧G) for "
      "hidden locations.";
  panel->prompt = "Add";
  panel->canChooseFiles = true;
  panel->canChooseDirectories = false;
  panel->allowsMultipleSelection = false;
  // Packages count as files here, so an app bundle can be chosen although directories cannot.
  panel->treatsFilePackagesAsDirectories = false;
  panel->directoryURL = host::fs::URL::fileURL("/Applications");
  std::weak_ptr<AppBehaviourWindowController> weakSelf = weak_from_this();
  // The completion keeps the panel until it has read the choice; the window lets go of both then.
  panel->beginSheetModalForWindow(window_, [weakSelf, panel](long response) {
    if (response != host::ui::ModalResponse::ok || panel->URLs().empty()) return;
    if (auto self = weakSelf.lock()) self->addManualApplicationAt(panel->URLs().front());
  });
}

void AppBehaviourWindowController::addManualApplicationAt(const host::fs::URL& url) {
  const auto main = host::workspace::Bundle::main();
  const auto added = manualApplicationFromURL(url, main ? main->bundleIdentifier() : std::nullopt);
  if (!added) {
    auto alert = std::make_shared<host::ui::Alert>();
    alert->alertStyle = host::ui::AlertStyle::Informational;
    alert->messageText = "Choose an application or executable";
    alert->informativeText = "Select a valid .app bundle or an executable file, not a folder or ordinary document.";
    alert->addButton("OK");
    alert->beginSheetModalForWindow(window_, [](int) {});
    return;
  }
  storeManualApplications(addingManualApplication(loadManualApplications(), *added));
  reloadRows();
  refreshRows();
  // Searched for by identity, because every row was just rebuilt and the new one stands wherever
  // its name sorts.
  const auto row = std::find_if(appRows.begin(), appRows.end(), [&](const AppBehaviourAppRow& r) {
    return r.application.bundleIdentifier == added->identifier;
  });
  if (row == appRows.end()) return;
  // The new row has no settled frame before layout, and the rectangle converted below would be
  // wrong.
  rowsStack->layoutSubtreeIfNeeded();
  const auto& popup = row->popupButton;
  // The popup sits inside a row inside the stack, so its bounds are converted to the document's
  // coordinates, in which the scroll view takes the rectangle.
  rowsScrollView->scrollRectToVisible(popup->convertRectToView(popup->bounds(), rowsScrollView->documentView().get()));
}

void AppBehaviourWindowController::removeManualApplicationChosen(const std::shared_ptr<host::ui::Object>& sender) {
  if (!window_) return;
  const auto* item = dynamic_cast<const host::ui::MenuItem*>(sender.get());
  const auto* identity = item ? std::any_cast<std::string>(&item->representedObject) : nullptr;
  if (!identity) return;
  auto alert = std::make_shared<host::ui::Alert>();
  alert->alertStyle = host::ui::AlertStyle::Warning;
  alert->messageText = "Remove manually added application?";
  alert->informativeText =
      "This removes its saved individual menu priority. The application and its files are not changed.";
  alert->addButton("Remove");
  alert->addButton("Cancel");
  std::weak_ptr<AppBehaviourWindowController> weakSelf = weak_from_this();
  // The identity is copied into the completion, since the pointer leads into a menu item that a
  // reload may destroy before the answer comes.
  alert->beginSheetModalForWindow(window_, [weakSelf, removed = *identity](int response) {
    if (response != host::ui::Alert::firstButtonReturn) return;
    auto self = weakSelf.lock();
    if (!self) return;
    // No listener is told, because forgetting leaves the enabled flag alone.
    forgetManualApplication(removed);
    // An application also found in the folders or running keeps a row, now without the remove item
    // and following the All Apps choice; one known only by its manual record disappears.
    self->reloadRows();
    self->refreshRows();
  });
}

}  // namespace velmora
