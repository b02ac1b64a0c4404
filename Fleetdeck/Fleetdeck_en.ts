<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>Fleetdeck::CDeviceConfigDialog</name>
    <message>
        <source>BackOnlineNTwIMBkgkx</source>
        <translation>Back Online</translation>
    </message>
    <message>
        <source>TerminalPasswordCannotBeEmpty</source>
        <translation>The terminal password can not be empty.</translation>
    </message>
</context>
<context>
    <name>Fleetdeck::DeviceManageFrame</name>
    <message>
        <source>BackOnlineNTwIMBkgkx</source>
        <translation>Back Online</translation>
    </message>
    <message>
        <source>FailedToObtainTerminalInformation</source>
        <translation> failed to obtain the terminal information: </translation>
    </message>
</context>
<context>
    <name>Fleetdeck::DevicesUpgradeDialog</name>
    <message>
        <source>DeviceTimeoutjhGjmgts</source>
        <translation>The terminal did not respond in time.</translation>
    </message>
    <message>
        <source>PortIsOccupied</source>
        <translation>The upgrade port is occupied.</translation>
    </message>
</context>
<context>
    <name>Fleetdeck::GeneralAuthenticationConfig</name>
    <message>
        <source>ThePasswordLengthIs%1-%2BitsAndContainsAtLeastTwoUpperAndLowerCaseLettersAndNumbers</source>
        <translation>%1 to %2 characters, with at least two of: upper-case letters, lower-case letters, digits and other characters.</translation>
    </message>
    <message>
        <source>The terminal cannot take the general authentication codes</source>
        <translation>The terminal does not accept general authentication codes</translation>
    </message>
</context>
<context>
    <name>Fleetdeck::CPlanEditorFrame</name>
    <message>
        <source>ScreenWorkByTime</source>
        <translation>Plan Mode</translation>
    </message>
    <message>
        <source>WeeklySet</source>
        <translation>Weekly</translation>
    </message>
    <message>
        <source>DaylySet</source>
        <translation>Daily</translation>
    </message>
</context>
<context>
    <name>Fleetdeck::InputPortScheduleSwitch</name>
    <message>
        <source>InputType</source>
        <translation>Input Source</translation>
    </message>
</context>
</TS>
