<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>QObject</name>
    <message>
        <source>NumberOfPeopleEnterewqKPZmRh</source>
        <translation>Number of people inside</translation>
    </message>
    <message>
        <source>RemainingNumberOfAccOOXjnpgm</source>
        <translation>Remaining places</translation>
    </message>
</context>
<context>
    <name>CPropertyStackedWidget</name>
    <message>
        <source>CPropertyStackedWidget</source>
        <translation>Properties</translation>
    </message>
</context>
<context>
    <name>CPagePropertyWidget</name>
    <message>
        <source>CPagePropertyWidget</source>
        <translation>Page Properties</translation>
    </message>
</context>
<context>
    <name>CWindowPropertyWidget</name>
    <message>
        <source>CWindowPropertyWidget</source>
        <translation>Window Properties</translation>
    </message>
    <message>
        <source>AlarmPicture</source>
        <translation>Alarm Picture</translation>
    </message>
    <message>
        <source>PassengerFlowWindowPWsODqlEd</source>
        <translation>Passenger Flow Window</translation>
    </message>
    <message>
        <source>IPType</source>
        <translation>IP Type</translation>
    </message>
    <message>
        <source>ThePortNumber</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>TheUserName</source>
        <translation>User Name</translation>
    </message>
    <message>
        <source>UseTheChannelfSEZjXmzxy</source>
        <translation>Channels</translation>
    </message>
    <message>
        <source>MaximumNumberOfEntraQPUHSzyd</source>
        <translation>Maximum People Inside</translation>
    </message>
    <message>
        <source>VoicePrompt</source>
        <translation>Voice Prompts</translation>
    </message>
    <message>
        <source>WearsAMaskGnYvqLsTEU</source>
        <translation>Mask Prompt</translation>
    </message>
    <message>
        <source>TerminalPanelTemperaowQZuajs</source>
        <translation>Temperature Prompt</translation>
    </message>
    <message>
        <source>PeopleCounting  </source>
        <translation>People Counting</translation>
    </message>
    <message>
        <source>SelectTheAudioFileQeTYWSHFoH</source>
        <translation>Audio File</translation>
    </message>
    <message>
        <source>BackgroundColor</source>
        <translation>Background Color</translation>
    </message>
</context>
<context>
    <name>Canvasmith::CWindowPropertyWidget</name>
    <message>
        <source>ForExample</source>
        <translation>For example</translation>
    </message>
    <message>
        <source>IPAddress</source>
        <translation>IP Address</translation>
    </message>
    <message>
        <source>VoiceAuditionTiXkFSeBqy</source>
        <translation>Listen to the prompt</translation>
    </message>
    <message>
        <source>WindowWidthRange[%1~%2]</source>
        <translation>Window width range [%1~%2]</translation>
    </message>
    <message>
        <source>WindowHeightRange[%1~%2]</source>
        <translation>Window height range [%1~%2]</translation>
    </message>
    <message>
        <source>ContentHorizontalCoordinateRange[%1~%2]</source>
        <translation>Content X range [%1~%2]</translation>
    </message>
    <message>
        <source>ContentWidthRange[%1~%2]</source>
        <translation>Content width range [%1~%2]</translation>
    </message>
    <message>
        <source>ContentVerticalCoordinateRange[%1~%2]</source>
        <translation>Content Y range [%1~%2]</translation>
    </message>
    <message>
        <source>ContentHeightRange[%1~%2]</source>
        <translation>Content height range [%1~%2]</translation>
    </message>
    <message>
        <source>Picture Files</source>
        <translation>Picture Files</translation>
    </message>
    <message>
        <source>Select Background Picture</source>
        <translation>Select Background Picture</translation>
    </message>
    <message>
        <source>Select Icon</source>
        <translation>Select Icon</translation>
    </message>
    <message>
        <source>App Files</source>
        <translation>App Files</translation>
    </message>
    <message>
        <source>Select Material</source>
        <translation>Select Material</translation>
    </message>
    <message>
        <source>Processing</source>
        <translation>Processing</translation>
    </message>
    <message>
        <source>Add material %1 failed.</source>
        <translation>Add material %1 failed.</translation>
    </message>
    <message>
        <source>ThePortNumberRangeIs%1~%2</source>
        <translation>Port range [%1~%2]</translation>
    </message>
    <message>
        <source>UserNameLengthRangesFrom%1To%2</source>
        <translation>User name: %1 to %2 characters</translation>
    </message>
    <message>
        <source>PasswordLength%1To%2Characters</source>
        <translation>Password: %1 to %2 characters</translation>
    </message>
    <message>
        <source>TheMaximumNumberOfPefuTETGkG%1~%2</source>
        <translation>Maximum number of people [%1~%2]</translation>
    </message>
    <message>
        <source>The channel range is %1~%2.</source>
        <translation>The channel range is %1~%2.</translation>
    </message>
    <message>
        <source>SelectTheAudioFileQeTYWSHFoH</source>
        <translation>Select the Audio File</translation>
    </message>
    <message>
        <source>AudioFileDurationParlWANBuna</source>
        <translation>The audio file&apos;s duration could not be read.</translation>
    </message>
    <message>
        <source>AudioFileUploadFaileKSYheBDY</source>
        <translation>Audio upload failed: a prompt may be at most %1 seconds long.</translation>
    </message>
    <message>
        <source>Please select the audio file.</source>
        <translation>Please select the audio file.</translation>
    </message>
</context>
<context>
    <name>Canvasmith::CProgramPageScene</name>
    <message>
        <source>MaximumNumberOfWindowsOnThePage</source>
        <translation>The page already holds the maximum number of windows.</translation>
    </message>
    <message>
        <source>OperationNotSupported</source>
        <translation>This operation is not supported.</translation>
    </message>
    <message>
        <source>ProgramResolutionIsTQMxtqJg</source>
        <translation>The program resolution is too small for this window.</translation>
    </message>
    <message>
        <source>InformationEARHGOGO</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>ConfirmTheDeletion</source>
        <translation>Delete the selected windows?</translation>
    </message>
</context>
<context>
    <name>Canvasmith::CProgramPageView</name>
    <message>
        <source>MaximumNumberOfWindowsOnThePage</source>
        <translation>The page already holds the maximum number of windows.</translation>
    </message>
    <message>
        <source>OperationNotSupported</source>
        <translation>This operation is not supported.</translation>
    </message>
    <message>
        <source>TheMaterialTypesMustBeConsistent</source>
        <translation>The dragged materials must all be of one type.</translation>
    </message>
    <message>
        <source>HasStartedjGqaAAtELwMGDZtd</source>
        <translation>A recorder is already set for this window</translation>
    </message>
    <message>
        <source>NVR</source>
        <translation>Recorder</translation>
    </message>
    <message>
        <source>Mismatch</source>
        <translation>The page template does not match the program's orientation.</translation>
    </message>
</context>
<context>
    <name>CProgramArea</name>
    <message>
        <source>TheMaximumNumberOfEnuqEMGUde</source>
        <translation>the maximum number of people must be at least 1.</translation>
    </message>
    <message>
        <source>More than % 1 pages in video window player attributes to enable audio, one page only up to a video window can enable audio broadcast attribute.</source>
        <translation>More than % 1 pages in video window player attributes to enable audio, one page only up to a video window can enable audio broadcast attribute.</translation>
    </message>
    <message>
        <source>TheNumberOfMaterialTypesInAProgramMustNotExceed%1</source>
        <translation>A program may use at most %1 different materials.</translation>
    </message>
    <message>
        <source>TheNumberOfItemsInTheProgramCannotExceed%1</source>
        <translation>A program may hold at most %1 material uses in all.</translation>
    </message>
</context>
<context>
    <name>Canvasmith::CProgramWindowListDelegate</name>
    <message>
        <source>TemplateFiles</source>
        <translation>template</translation>
    </message>
</context>
<context>
    <name>CWindowListWidget</name>
    <message>
        <source>CWindowListWidget</source>
        <translation>Window List</translation>
    </message>
</context>
<context>
    <name>CPageTabWidget</name>
    <message>
        <source>CPageTabWidget</source>
        <translation>Pages</translation>
    </message>
</context>
<context>
    <name>Canvasmith::CProgramConfigDlg</name>
    <message>
        <source>VerticalScreen</source>
        <translation>Vertical Screen</translation>
    </message>
</context>
<context>
    <name>CProgramConfigDlg</name>
    <message>
        <source>CProgramConfigDlg</source>
        <translation>Program Settings</translation>
    </message>
</context>
<context>
    <name>Canvasmith::CProgramEditorMainWidget</name>
    <message>
        <source>FailedToGetProgramTemplate</source>
        <translation>The page template could not be loaded: </translation>
    </message>
</context>
</TS>
