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
</TS>
