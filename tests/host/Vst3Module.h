#pragma once

// A VST3 module opened and driven through the SDK's interfaces alone, as a
// host that is not built on JUCE does.

#include <juce_audio_processors/juce_audio_processors.h>

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <pluginterfaces/vst/ivstunits.h>

#include <dlfcn.h>

namespace zyp::test
{
// A VST3 bundle's module as the SDK's validator sees it, below JUCE's host
// (which asks a plug-in for program names only when it has more than one
// program): the factory, and a component with its edit controller,
// connected to each other.
class Vst3Module
{
public:
    // The module of a Linux VST3 bundle.
    static juce::File libraryOf (const juce::File& bundle)
    {
        return bundle.getChildFile ("Contents/x86_64-linux").getChildFile (bundle.getFileNameWithoutExtension() + ".so");
    }

    // Opens the module and takes its factory.
    explicit Vst3Module (const juce::File& library)
    {
        handle = ::dlopen (library.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr)
            return;

        if (auto* entry = reinterpret_cast<bool (*) (void*)> (::dlsym (handle, "ModuleEntry")))
            entered = entry (handle);
        if (auto* get = reinterpret_cast<Steinberg::IPluginFactory* (*)()> (::dlsym (handle, "GetPluginFactory")))
            factory = get();
    }

    ~Vst3Module()
    {
        if (controllerPoint != nullptr && componentPoint != nullptr)
        {
            controllerPoint->disconnect (componentPoint);
            componentPoint->disconnect (controllerPoint);
        }
        for (auto* point : { controllerPoint, componentPoint })
            if (point != nullptr)
                point->release();
        if (controller != nullptr)
        {
            controller->terminate();
            controller->release();
        }
        if (component != nullptr)
        {
            component->terminate();
            component->release();
        }
        if (factory != nullptr)
            factory->release();
        if (entered)
            if (auto* exit = reinterpret_cast<bool (*)()> (::dlsym (handle, "ModuleExit")))
                exit();
        if (handle != nullptr)
            ::dlclose (handle);
    }

    Steinberg::PFactoryInfo factoryInfo() const
    {
        Steinberg::PFactoryInfo info;
        factory->getFactoryInfo (&info);
        return info;
    }

    // The component and its controller, created, initialised and connected
    // as a host does; false when that fails.
    bool createAndConnect()
    {
        for (Steinberg::int32 i = 0; i < factory->countClasses(); ++i)
        {
            Steinberg::PClassInfo info;
            factory->getClassInfo (i, &info);
            const juce::String category (info.category);

            if (category == kVstAudioEffectClass)
                factory->createInstance (info.cid, Steinberg::Vst::IComponent_iid, reinterpret_cast<void**> (&component));
            else if (category == kVstComponentControllerClass)
                factory->createInstance (info.cid, Steinberg::Vst::IEditController_iid, reinterpret_cast<void**> (&controller));
        }

        if (component == nullptr || controller == nullptr
            || component->initialize (nullptr) != Steinberg::kResultOk || controller->initialize (nullptr) != Steinberg::kResultOk)
            return false;

        component->queryInterface (Steinberg::Vst::IConnectionPoint_iid, reinterpret_cast<void**> (&componentPoint));
        controller->queryInterface (Steinberg::Vst::IConnectionPoint_iid, reinterpret_cast<void**> (&controllerPoint));
        return componentPoint != nullptr && controllerPoint != nullptr
               && componentPoint->connect (controllerPoint) == Steinberg::kResultOk
               && controllerPoint->connect (componentPoint) == Steinberg::kResultOk;
    }

    // The names of every program of every program list of the controller.
    juce::StringArray programNames() const
    {
        juce::StringArray names;
        Steinberg::Vst::IUnitInfo* units = nullptr;
        if (controller->queryInterface (Steinberg::Vst::IUnitInfo_iid, reinterpret_cast<void**> (&units)) != Steinberg::kResultOk)
            return names;

        for (Steinberg::int32 list = 0; list < units->getProgramListCount(); ++list)
        {
            Steinberg::Vst::ProgramListInfo info {};
            units->getProgramListInfo (list, info);

            for (Steinberg::int32 program = 0; program < info.programCount; ++program)
            {
                Steinberg::Vst::String128 name {};
                units->getProgramName (info.id, program, name);
                names.add (juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (name))));
            }
        }

        units->release();
        return names;
    }

    bool isLoaded() const { return factory != nullptr; }

    // The component and its controller, once created and connected.
    Steinberg::Vst::IComponent* getComponent() const { return component; }
    Steinberg::Vst::IEditController* getController() const { return controller; }

    // A symbol of the open module, or nullptr.
    void* symbol (const char* name) const { return handle != nullptr ? ::dlsym (handle, name) : nullptr; }

private:
    void* handle = nullptr;
    bool entered = false;
    Steinberg::IPluginFactory* factory = nullptr;
    Steinberg::Vst::IComponent* component = nullptr;
    Steinberg::Vst::IEditController* controller = nullptr;
    Steinberg::Vst::IConnectionPoint* componentPoint = nullptr;
    Steinberg::Vst::IConnectionPoint* controllerPoint = nullptr;

    JUCE_DECLARE_NON_COPYABLE (Vst3Module)
};
} // namespace zyp::test
