<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>Velmora::PortConfig</name>
    <message>
        <source>IPAddress</source>
        <translation>IP Address</translation>
    </message>
    <message>
        <source>TerminalScheduleIssuXnnhRLmX</source>
        <translation>Schedule Port</translation>
    </message>
    <message>
        <source>TerminalUplinqConnectZyRCkRjU</source>
        <translation>Registration Port</translation>
    </message>
    <message>
        <source>TerminalUplinqAlarmZyRCkRjU</source>
        <translation>Alarm Port</translation>
    </message>
    <message>
        <source>TerminalUpgradePortUkgRPUcNWx</source>
        <translation>Upgrade Port 1</translation>
    </message>
    <message>
        <source>TerminalUpgradePortyMnvoALOKW</source>
        <translation>Upgrade Port 2</translation>
    </message>
    <message>
        <source>TerminalUpgradePortjOPJKglnPX</source>
        <translation>Upgrade Port 3</translation>
    </message>
    <message>
        <source>TerminalUpgradePortlZHuALHkoL</source>
        <translation>Upgrade Port 4</translation>
    </message>
    <message>
        <source>TerminalUpgradePortkitPLatQzv</source>
        <translation>Upgrade Port 5</translation>
    </message>
    <message>
        <source>ExternalIP</source>
        <translation>External IP</translation>
    </message>
    <message>
        <source>ExternalPort</source>
        <translation>External Port</translation>
    </message>
    <message>
        <source>ServerConfEqpoEfqw</source>
        <translation>Server Configuration</translation>
    </message>
    <message>
        <source>EnableTheMappingPiYbmkkDxB</source>
        <translation>Enable Port Mapping</translation>
    </message>
    <message>
        <source>InvalidIPAddress</source>
        <translation>Invalid IP address.</translation>
    </message>
    <message>
        <source>PortNumberCannotBeEmpty</source>
        <translation>The port number cannot be empty.</translation>
    </message>
    <message>
        <source>PortNumberCollision</source>
        <translation>This port number is already used by another field.</translation>
    </message>
    <message>
        <source>ThePortIsOccupiedByAjEPyzwmV</source>
        <translation>The port is occupied by another program.</translation>
    </message>
</context>
</TS>
