<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>Velmora::ModifyPasswordDlg</name>
    <message>
        <source>save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>The password you typed is error.</source>
        <translation>The old password is wrong.</translation>
    </message>
    <message>
        <source>The new password can not be same as old password.</source>
        <translation>The new password cannot be the same as the old password.</translation>
    </message>
</context>
<context>
    <name>Velmora::ModifyAutoLoginDlg</name>
    <message>
        <source>save</source>
        <translation>Save</translation>
    </message>
</context>
<context>
    <name>Velmora::PasswordStatusLineEdit</name>
    <message>
        <source>show plain text</source>
        <translation>Show password</translation>
    </message>
    <message>
        <source>show cipher text</source>
        <translation>Hide password</translation>
    </message>
</context>
</TS>
