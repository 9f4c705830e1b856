#pragma once

// What the two compact meters' editors do alike, between MeterEditor and
// their own editors. A compact meter has no settings page: its back page
// (CompactBackPage) shows the texts of the settings that its full meter
// stores, and the settings are read from the store again
// - when a window opens,
// - when the user leaves the back page,
// - on every 501st tick of the one window of the meter that holds the
//   refresher role (SettingsRefresher.h).
// A reload through any window is shown by every open window of the meter at
// its next tick: the back page's texts and the settings the front page shows
// (the backlit face of the VU meter).
//
// A compact meter's editor is
//
//     class ZypXxxAudioProcessorEditor
//         : public zyp::CompactMeterEditor<ZypXxxAudioProcessor, xxx::FrontPanel, xxx::BackPanel>
//
// with a BackPanel derived from CompactBackPage, and a SettingsRefresher of
// its own (defined in the editor's source, so that every meter and every
// plug-in file has its own). Its constructor does its own steps, then calls
// start() (this layer's, which reloads the settings, takes the refresher
// role when it is free and fills the back page before MeterEditor's start).
// Its processor gives reloadSettings() and getMeterSettingText (index).

#include "CompactBackPage.h"
#include "MeterEditor.h"
#include "SettingsRefresher.h"

namespace zyp
{
template <typename Processor, typename FrontPanel, typename BackPanel>
class CompactMeterEditor : public MeterEditor<Processor, FrontPanel, BackPanel>
{
    using Base = MeterEditor<Processor, FrontPanel, BackPanel>;

public:
    // No tick reaches the editor once its seat at the refresher has gone.
    ~CompactMeterEditor() override { this->stop(); }

    // Whether this window holds its meter's refresher role.
    bool isSettingsRefresher() const noexcept { return seat.holdsRole(); }

protected:
    // refresher must outlive the editor.
    CompactMeterEditor (Processor& p, const EditorSpec& specToUse, SettingsRefresher& refresher)
        : Base (p, specToUse), seat (refresher)
    {
    }

    // The end of a compact meter's editor constructor: the settings as the
    // store holds them now, the refresher role when no window holds it, the
    // back page's texts; then MeterEditor's start, which shows every value
    // and starts the tick.
    void start()
    {
        this->processor.reloadSettings();
        seat.claimIfFree();
        showSettingTexts();
        Base::start();
    }

private:
    // Every tick, whether or not it took the callback lock.
    void followSettings() final
    {
        if (seat.tick())
            reloadSettings();
        else if (seat.takeReloadNews())
            showReloadedSettings();
    }

    // The settings as the store holds them now, before the front page shows.
    void leaveBackPage() final { reloadSettings(); }

    // The processor shows the reloaded settings in this window (it tells its
    // editor of each); the other windows follow at their next tick.
    void reloadSettings()
    {
        this->processor.reloadSettings();
        seat.noteReload();
        showSettingTexts();
    }

    void showReloadedSettings()
    {
        for (int i = this->spec.firstSetting; i <= this->spec.lastSetting; ++i)
            this->parameterChanged (i, this->processor.getEditorValue (i));

        showSettingTexts();
    }

    void showSettingTexts()
    {
        this->backPanel->showTexts ([this] (int setting) { return this->processor.getMeterSettingText (setting); });
    }

    SettingsRefresher::Seat seat;
};
} // namespace zyp
